/*
 * Turns an ini file into one checked settings object and keeps a process-wide copy of it. load()
 * parses the file, fromIni() reads the plain fields, and readCipher() then reads the tables and
 * checks them against each other. The first failure ends the chain, leaves its message in `error`
 * and yields no settings. Installing is a separate step: load() alone does not change what
 * installed() returns.
 */
#include "net/DeploymentSettings.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <memory>

namespace {

// A function-local static is built on first use, so the slot exists even when other static
// initialisers ask for it.
std::unique_ptr<DeploymentSettings>& slot() {
    static std::unique_ptr<DeploymentSettings> settings;
    return settings;
}

// At least two digits, so 10 prints as 0x0A; the buffer is sized for byte values.
std::string hexByte(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

std::optional<CipherMaterial> DeploymentSettings::readCipher(const inifile::IniFile& ini,
                                                             std::string& error) {
    CipherMaterial m;
    // The || chain stops at the first read that fails, so `error` holds that read's message and
    // later fields are not tried.
    if (!ini.readTable("cipher", "send_table", m.sendTable, error) ||
        !ini.readTable("cipher", "receive_table", m.receiveTable, error) ||
        !ini.readU32("cipher", "multiplier", m.multiplier, error) ||
        !ini.readU32("cipher", "addend", m.addend, error) ||
        !ini.readU32("cipher", "packet_key", m.packetKey, error) ||
        !ini.readUpperHex("cipher", "validation", 32, m.validation, error)) {
        return std::nullopt;
    }
    std::array<int, 256> seenAt{};
    // -1 means not seen yet; 0 cannot serve for that because it is a valid entry number.
    seenAt.fill(-1);
    for (int i = 0; i < 256; ++i) {
        const int entry = m.sendTable[i];
        // If entries 3 and 9 both hold 0x41, the loop finds seenAt[0x41] == 3 at i = 9 and names
        // both places. 256 byte entries without a duplicate must cover every value from 0 to 255,
        // so no separate test for missing values is needed.
        if (seenAt[entry] >= 0) {
            error = ini.fieldError("cipher", "send_table",
                                   "not a permutation of 0..255: " + hexByte(entry) + " appears at entries " +
                                       std::to_string(seenAt[entry]) + " and " + std::to_string(i));
            return std::nullopt;
        }
        seenAt[entry] = i;
    }
    for (int i = 0; i < 256; ++i) {
        // If sendTable[5] is 0x9C, receiveTable[0x9C] must be 5. This relies on the permutation
        // test above: only then do the 256 rounds visit each receive entry exactly once.
        if (m.receiveTable[m.sendTable[i]] != i) {
            error = ini.fieldError("cipher", "receive_table",
                                   "not the inverse of cipher.send_table: entry " +
                                       std::to_string(m.sendTable[i]) + " should be " + hexByte(i));
            return std::nullopt;
        }
    }
    return m;
}

std::optional<DeploymentSettings> DeploymentSettings::fromIni(const inifile::IniFile& ini,
                                                              std::string& error) {
    DeploymentSettings s;
    if (!ini.readText("config_server", "address", s.configServerAddress, error) ||
        !ini.readText("logon_server", "address", s.logonServerAddress, error) ||
        !ini.readPort("logon_server", "port", s.logonServerPort, error) ||
        !ini.readText("pages", "landing", s.landingPage, error) ||
        !ini.readText("pages", "download", s.downloadPage, error) ||
        !ini.readText("wechat", "api_base", s.weChatApiBase, error) ||
        !ini.readText("wechat", "app_id", s.weChatAppId, error) ||
        !ini.readText("wechat", "app_secret", s.weChatAppSecret, error)) {
        return std::nullopt;
    }
    // The platform side hands them on joined by ':' (appid:secret:code:grant_type);
    // a ':' inside would make every sign-in fail.
    if (s.weChatAppId.find(':') != std::string::npos) {
        error = ini.fieldError("wechat", "app_id", "must not contain ':'");
        return std::nullopt;
    }
    if (s.weChatAppSecret.find(':') != std::string::npos) {
        error = ini.fieldError("wechat", "app_secret", "must not contain ':'");
        return std::nullopt;
    }
    // readCipher() has already filled `error` when it returns nothing, so the message passes
    // through unchanged.
    std::optional<CipherMaterial> cipher = readCipher(ini, error);
    if (!cipher) {
        return std::nullopt;
    }
    s.cipher = *cipher;
    return s;
}

std::optional<DeploymentSettings> DeploymentSettings::load(const std::string& path, std::string& error) {
    std::optional<inifile::IniFile> ini = inifile::IniFile::load(path, error);
    std::optional<DeploymentSettings> settings = ini ? fromIni(*ini, error) : std::nullopt;
    // Covers both a file that did not load and one whose fields were refused; either way `error`
    // was written by the step that failed.
    if (!settings) {
        eng::log("deployment settings refused: %s", error.c_str());
        return std::nullopt;
    }
    eng::markSecret(settings->cipher.validation);
    eng::markSecret(settings->weChatAppSecret);
    // The digits alone, so that the key is masked with or without its 0x,
    // as the file spells them and in both cases a log line may print them.
    eng::markSecret(ini->find("cipher", "packet_key")->substr(2));
    char digits[16];
    // Padded to eight digits, a key of 0x1A2B gives 00001A2B here and 00001a2b below, spellings
    // the file's own text may not contain.
    std::snprintf(digits, sizeof digits, "%08X", settings->cipher.packetKey);
    eng::markSecret(digits);
    std::snprintf(digits, sizeof digits, "%08x", settings->cipher.packetKey);
    eng::markSecret(digits);
    return settings;
}

void DeploymentSettings::install(const DeploymentSettings& settings) {
    // Stores a copy, so the caller's object may go away. Pointers handed out by installed() lead
    // into this copy, and a second install would destroy it under them.
    slot() = std::make_unique<DeploymentSettings>(settings);
    CipherMaterial::install(settings.cipher);
}

const DeploymentSettings* DeploymentSettings::installed() {
    return slot().get();
}
