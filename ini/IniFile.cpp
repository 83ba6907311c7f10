/*
 * Reads a settings text into a map of sections, keys and string values, and converts single values
 * when a caller asks for them. The parser stops at the first bad line, so the caller gets either
 * the whole map or one error message. Values stay plain text until a typed read checks them, so a
 * malformed number shows up at its read and not at parse time. The typed reads look their key up
 * through require and find, and write `out` only after the checks have passed, so a failed read
 * leaves the caller's variable as it was.
 */
#include "ini/IniFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace inifile {
namespace {

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    // A blank text has to leave here, since substr throws when it starts at npos.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool isName(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// Gives -1 for other characters, which the callers that build numbers rule out with allHex first.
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

// Also true for an empty text, so both callers test the length themselves before this.
bool allHex(std::string_view s) {
    for (char c : s) {
        if (hexDigit(c) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<IniFile> IniFile::parse(std::string_view text, const std::string& name, std::string& error) {
    IniFile ini;
    ini.m_name = name;
    std::string section;
    bool inSection = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // Windows line ends leave a '\r' that trim does not cut, and with it "[a]" would no longer
        // end in ']'.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = trim(line);
        // Only a whole line can be a comment: "k = a ; b" stores "a ; b".
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        const std::string where = name + ":" + std::to_string(lineNumber) + ": ";
        if (line[0] == '[') {
            // A lone "[" ends in '[' and so yields the empty name that isName refuses, as does
            // "[]".
            const std::string_view inner =
                line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view{};
            if (!isName(inner)) {
                error = where + "expected [section] with a name of a-z, 0-9 and _";
                return std::nullopt;
            }
            section = std::string(inner);
            inSection = true;
            // Makes the section exist even if no key follows. A repeated header goes on with the
            // same section, so a key set under both headers still counts as set twice.
            ini.m_sections[section];
            continue;
        }
        // The first '=' splits, so "k = a=b" has the value "a=b".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            error = where + "expected key = value or [section]";
            return std::nullopt;
        }
        const std::string_view key = trim(line.substr(0, equals));
        if (!isName(key)) {
            error = where + "expected a key of a-z, 0-9 and _ before '='";
            return std::nullopt;
        }
        if (!inSection) {
            error = where + "key " + std::string(key) + " outside any [section]";
            return std::nullopt;
        }
        auto& keys = ini.m_sections[section];
        // emplace leaves an existing entry alone and reports it, which is how a duplicate is
        // noticed. An empty value is stored as well; find returns it as a non-null pointer to an
        // empty string.
        if (!keys.emplace(std::string(key), std::string(trim(line.substr(equals + 1)))).second) {
            error = ini.fieldError(section, std::string(key),
                                   "set twice (again on line " + std::to_string(lineNumber) + ")");
            return std::nullopt;
        }
    }
    return ini;
}

std::optional<IniFile> IniFile::load(const std::string& path, std::string& error) {
    std::error_code ignored;
    std::ifstream in;
    // A folder would open and then read as an empty file.
    if (std::filesystem::is_regular_file(path, ignored)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, error);
}

// The pointer leads into this object's own map, so it must not be used after the object is gone.
const std::string* IniFile::find(const std::string& section, const std::string& key) const {
    const auto s = m_sections.find(section);
    if (s == m_sections.end()) {
        return nullptr;
    }
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

std::string IniFile::fieldError(const std::string& section, const std::string& key,
                                const std::string& what) const {
    return m_name + ": " + section + "." + key + ": " + what;
}

const std::string* IniFile::require(const std::string& section, const std::string& key,
                                    std::string& error) const {
    const std::string* value = find(section, key);
    if (value == nullptr) {
        error = fieldError(section, key, "missing");
    }
    return value;
}

bool IniFile::readText(const std::string& section, const std::string& key, std::string& out,
                       std::string& error) const {
    const std::string* value = require(section, key, error);
    if (value == nullptr) {
        return false;
    }
    if (value->empty()) {
        error = fieldError(section, key, "empty");
        return false;
    }
    out = *value;
    return true;
}

bool IniFile::readPort(const std::string& section, const std::string& key, int& out,
                       std::string& error) const {
    const std::string* value = require(section, key, error);
    if (value == nullptr) {
        return false;
    }
    long port = 0;
    // Leading zeros count towards the five characters: "00080" reads as 80, while "000080" is
    // refused.
    bool digits = !value->empty() && value->size() <= 5;
    for (char c : *value) {
        digits = digits && c >= '0' && c <= '9';
        port = port * 10 + (c - '0');
    }
    if (!digits || port < 1 || port > 65535) {
        error = fieldError(section, key, "expected a decimal port from 1 to 65535");
        return false;
    }
    out = static_cast<int>(port);
    return true;
}

bool IniFile::readU32(const std::string& section, const std::string& key, std::uint32_t& out,
                      std::string& error) const {
    const std::string* value = require(section, key, error);
    if (value == nullptr) {
        return false;
    }
    const std::string_view v(*value);
    if (v.size() != 10 || (v.substr(0, 2) != "0x" && v.substr(0, 2) != "0X") || !allHex(v.substr(2))) {
        error = fieldError(section, key, "expected 0x followed by 8 hexadecimal digits");
        return false;
    }
    std::uint32_t number = 0;
    for (char c : v.substr(2)) {
        // Each digit moves the earlier ones up by four bits, so eight digits just fill 32 bits;
        // "0x0000001f" becomes 1, then 1 * 16 + 15 = 31.
        number = (number << 4) | static_cast<std::uint32_t>(hexDigit(c));
    }
    out = number;
    return true;
}

bool IniFile::readTable(const std::string& section, const std::string& key,
                        std::array<std::uint8_t, 256>& out, std::string& error) const {
    const std::string* value = require(section, key, error);
    if (value == nullptr) {
        return false;
    }
    if (value->size() != 512 || !allHex(*value)) {
        error =
            fieldError(section, key,
                       "expected 512 hexadecimal digits (256 bytes), found " + std::to_string(value->size()) +
                           " characters" + (allHex(*value) ? "" : " with non-hexadecimal ones"));
        return false;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The high digit stands first: "1f" gives 1 * 16 + 15 = 31. Entry 255 takes characters 510
        // and 511, the last ones the length check let through.
        out[i] = static_cast<std::uint8_t>(hexDigit((*value)[2 * i]) * 16 + hexDigit((*value)[2 * i + 1]));
    }
    return true;
}

bool IniFile::readUpperHex(const std::string& section, const std::string& key, std::size_t length,
                           std::string& out, std::string& error) const {
    const std::string* value = require(section, key, error);
    if (value == nullptr) {
        return false;
    }
    // Unlike allHex this refuses a-f, and the text is handed on unconverted. With `length` 0 only
    // an empty value passes.
    bool upper = value->size() == length;
    for (char c : *value) {
        upper = upper && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    if (!upper) {
        error = fieldError(
            section, key,
            "expected " + std::to_string(length) + " upper-case hexadecimal characters (0-9, A-F)");
        return false;
    }
    out = *value;
    return true;
}

}  // namespace inifile
