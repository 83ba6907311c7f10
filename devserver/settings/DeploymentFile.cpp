#include "devserver/settings/DeploymentFile.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace devserver {
namespace {

using Sections = std::map<std::string, std::map<std::string, std::string>>;

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool isName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool parseLines(const std::string& text, const std::string& name, Sections& sections, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::string section;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string content = trim(line);
        if (content.empty() || content[0] == ';' || content[0] == '#') {
            continue;
        }
        std::string where = name + ":" + std::to_string(number) + ": ";
        if (content.front() == '[' && content.back() == ']') {
            section = content.substr(1, content.size() - 2);
            if (!isName(section)) {
                error = where + "bad section name '" + section + "'";
                return false;
            }
            sections[section];
            continue;
        }
        size_t equals = content.find('=');
        if (equals == std::string::npos) {
            error = where + "expected '[section]' or 'key = value'";
            return false;
        }
        std::string key = trim(content.substr(0, equals));
        if (!isName(key)) {
            error = where + "bad key name '" + key + "'";
            return false;
        }
        if (section.empty()) {
            error = where + "key '" + key + "' outside any section";
            return false;
        }
        if (!sections[section].emplace(key, trim(content.substr(equals + 1))).second) {
            error = where + "'" + section + "." + key + "' set twice";
            return false;
        }
    }
    return true;
}

// Reads the fields one by one; the first failure is kept in `error`.
class FieldReader {
public:
    FieldReader(const Sections& sections, const std::string& name, std::string& error)
        : m_kSections(sections), m_kName(name), m_rError(error) {}

    bool ok() const { return m_bOk; }

    std::string text(const char* section, const char* key) {
        const std::string* value = find(section, key);
        if (value != nullptr && value->empty()) {
            fail(section, key, "must not be empty");
        }
        return value != nullptr ? *value : std::string();
    }

    uint16_t port(const char* section, const char* key) {
        const std::string* value = find(section, key);
        if (value == nullptr) {
            return 0;
        }
        unsigned number = 0;
        bool digits = !value->empty() && value->find_first_not_of("0123456789") == std::string::npos;
        auto result = std::from_chars(value->data(), value->data() + value->size(), number);
        if (!digits || result.ec != std::errc() || number < 1 || number > 65535) {
            fail(section, key, "must be a port number from 1 to 65535");
            return 0;
        }
        return static_cast<uint16_t>(number);
    }

    uint32_t u32(const char* section, const char* key) {
        const std::string* value = find(section, key);
        if (value == nullptr) {
            return 0;
        }
        uint32_t number = 0;
        bool good = value->size() == 10 && value->compare(0, 2, "0x") == 0;
        for (size_t i = 2; good && i < value->size(); ++i) {
            int digit = hexDigit((*value)[i]);
            good = digit >= 0;
            number = number << 4 | static_cast<uint32_t>(digit);
        }
        if (!good) {
            fail(section, key, "must be 0x followed by 8 hexadecimal digits");
        }
        return number;
    }

    std::array<uint8_t, 256> table(const char* section, const char* key) {
        std::array<uint8_t, 256> bytes{};
        const std::string* value = find(section, key);
        if (value == nullptr) {
            return bytes;
        }
        bool good = value->size() == 512;
        for (size_t i = 0; good && i < 256; ++i) {
            int high = hexDigit((*value)[2 * i]);
            int low = hexDigit((*value)[2 * i + 1]);
            good = high >= 0 && low >= 0;
            bytes[i] = static_cast<uint8_t>(high << 4 | low);
        }
        if (!good) {
            fail(section, key, "must be exactly 512 hexadecimal digits");
        }
        return bytes;
    }

    std::string validation(const char* section, const char* key) {
        const std::string* value = find(section, key);
        if (value == nullptr) {
            return std::string();
        }
        if (value->size() != 32 || value->find_first_not_of("0123456789ABCDEF") != std::string::npos) {
            fail(section, key, "must be 32 upper-case hexadecimal digits");
        }
        return *value;
    }

    void fail(const char* section, const char* key, const std::string& what) {
        if (m_bOk) {
            m_rError = m_kName + ": " + section + "." + key + " " + what;
            m_bOk = false;
        }
    }

private:
    const std::string* find(const char* section, const char* key) {
        auto s = m_kSections.find(section);
        if (s != m_kSections.end()) {
            auto k = s->second.find(key);
            if (k != s->second.end()) {
                return &k->second;
            }
        }
        fail(section, key, "is missing");
        return nullptr;
    }

    const Sections& m_kSections;
    const std::string& m_kName;
    std::string& m_rError;
    bool m_bOk = true;
};

}  // namespace

uint16_t DeploymentFile::configServerPort() const {
    size_t colon = configServerAddress.rfind(':');
    unsigned number = 0;
    if (colon == std::string::npos) {
        return 80;
    }
    auto result = std::from_chars(configServerAddress.data() + colon + 1,
                                  configServerAddress.data() + configServerAddress.size(), number);
    return result.ec == std::errc() && number >= 1 && number <= 65535 ? static_cast<uint16_t>(number) : 80;
}

bool parseDeploymentFile(const std::string& text, const std::string& name, DeploymentFile& out,
                         std::string& error) {
    Sections sections;
    if (!parseLines(text, name, sections, error)) {
        return false;
    }
    FieldReader read(sections, name, error);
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
    file.cipher.validation = read.validation("cipher", "validation");
    if (!read.ok()) {
        return false;
    }
    std::array<bool, 256> seen{};
    for (uint8_t value : file.cipher.sendTable) {
        if (seen[value]) {
            read.fail("cipher", "send_table", "is not a permutation of 0..255");
            return false;
        }
        seen[value] = true;
    }
    for (int i = 0; i < 256; ++i) {
        if (file.cipher.receiveTable[file.cipher.sendTable[i]] != i) {
            read.fail("cipher", "receive_table", "is not the inverse of send_table");
            return false;
        }
    }
    out = file;
    return true;
}

bool loadDeploymentFile(const std::string& path, DeploymentFile& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseDeploymentFile(text.str(), path, out, error);
}

}  // namespace devserver
