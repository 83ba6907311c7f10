/*
 * Turns deployment settings text into a DeploymentFile, or into one error message that names the
 * failing field. loadDeploymentFile and parseDeploymentFile differ only in where the IniFile comes
 * from; both hand it to readDeployment. That function pulls the fields through a FieldReader,
 * which remembers whether a read has failed, and then checks that the two cipher tables undo each
 * other. The caller's struct is written only after the checks pass, so a failed call leaves it as
 * it was.
 */
#include "devserver/settings/DeploymentFile.h"

#include <charconv>

#include "ini/IniFile.h"

namespace devserver {
namespace {

// Reads the fields one by one; the first failure is kept in `error`.
class FieldReader {
public:
    FieldReader(const inifile::IniFile& ini, std::string& error) : m_rIni(ini), m_rError(error) {}

    bool ok() const { return m_bOk; }

    std::string text(const char* section, const char* key) {
        std::string value;
        keep(m_rIni.readText(section, key, value, failure()));
        return value;
    }
    uint16_t port(const char* section, const char* key) {
        int value = 0;
        keep(m_rIni.readPort(section, key, value, failure()));
        return static_cast<uint16_t>(value);
    }
    uint32_t u32(const char* section, const char* key) {
        uint32_t value = 0;
        keep(m_rIni.readU32(section, key, value, failure()));
        return value;
    }
    std::array<uint8_t, 256> table(const char* section, const char* key) {
        std::array<uint8_t, 256> value{};
        keep(m_rIni.readTable(section, key, value, failure()));
        return value;
    }
    std::string upperHex(const char* section, const char* key, size_t length) {
        std::string value;
        keep(m_rIni.readUpperHex(section, key, length, value, failure()));
        return value;
    }

    // Reports a fault found after reading, in the same form as a failed read. The message must be
    // stored before keep(false), because failure() picks its target from m_bOk.
    void fail(const char* section, const char* key, const std::string& what) {
        failure() = m_rIni.fieldError(section, key, what);
        keep(false);
    }

private:
    // Where a read puts its message: the caller's until the first failure.
    std::string& failure() { return m_bOk ? m_rError : m_kLater; }
    // Latches: once a read has failed, a later good one cannot turn the state back to true.
    void keep(bool good) { m_bOk = m_bOk && good; }

    const inifile::IniFile& m_rIni;
    std::string& m_rError;
    // Takes the messages of reads after the first failure, so they do not overwrite the one the
    // caller sees.
    std::string m_kLater;
    bool m_bOk = true;
};

}  // namespace

uint16_t DeploymentFile::configServerPort() const {
    size_t colon = configServerAddress.rfind(':');
    unsigned number = 0;
    if (colon == std::string::npos) {
        return 80;
    }
    // Parses the digits after the last colon: "host:8080" gives 8080. "host:" has no digits and
    // "host:70000" is out of range, so both fall back to 80.
    auto result = std::from_chars(configServerAddress.data() + colon + 1,
                                  configServerAddress.data() + configServerAddress.size(), number);
    return result.ec == std::errc() && number >= 1 && number <= 65535 ? static_cast<uint16_t>(number) : 80;
}

namespace {

bool readDeployment(const inifile::IniFile& ini, DeploymentFile& out, std::string& error) {
    FieldReader read(ini, error);
    DeploymentFile file;
    file.configServerAddress = read.text("config_server", "address");
    file.logonAddress = read.text("logon_server", "address");
    file.logonPort = read.port("logon_server", "port");
    file.landingPage = read.text("pages", "landing");
    file.downloadPage = read.text("pages", "download");
    file.wechatApiBase = read.text("wechat", "api_base");
    file.cipher.sendTable = read.table("cipher", "send_table");
    file.cipher.receiveTable = read.table("cipher", "receive_table");
    file.cipher.multiplier = read.u32("cipher", "multiplier");
    file.cipher.addend = read.u32("cipher", "addend");
    file.cipher.packetKey = read.u32("cipher", "packet_key");
    file.cipher.validation = read.upperHex("cipher", "validation", 32);
    // Checked once for the whole batch, as reads after a failure do no harm. The table checks
    // below need real values, not the zeros of a failed read.
    if (!read.ok()) {
        return false;
    }
    // 256 entries without a repeat must cover every byte value exactly once, so looking for
    // duplicates is enough to prove a permutation.
    std::array<bool, 256> seen{};
    for (uint8_t value : file.cipher.sendTable) {
        if (seen[value]) {
            read.fail("cipher", "send_table", "is not a permutation of 0..255");
            return false;
        }
        seen[value] = true;
    }
    // If send_table[3] is 7, receive_table[7] must be 3. As send_table is already known to be a
    // permutation, this loop reaches every entry of receive_table.
    for (int i = 0; i < 256; ++i) {
        if (file.cipher.receiveTable[file.cipher.sendTable[i]] != i) {
            read.fail("cipher", "receive_table", "is not the inverse of send_table");
            return false;
        }
    }
    out = file;
    return true;
}

}  // namespace

bool parseDeploymentFile(const std::string& text, const std::string& name, DeploymentFile& out,
                         std::string& error) {
    std::optional<inifile::IniFile> ini = inifile::IniFile::parse(text, name, error);
    return ini && readDeployment(*ini, out, error);
}

bool loadDeploymentFile(const std::string& path, DeploymentFile& out, std::string& error) {
    std::optional<inifile::IniFile> ini = inifile::IniFile::load(path, error);
    return ini && readDeployment(*ini, out, error);
}

}  // namespace devserver
