#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A settings file of [section] lines and "key = value" lines, with ';' and
// '#' comment lines, and the typed reads of its values. Every failure comes
// back as one message naming the file and the line or the field
// ("config/deployment.ini: cipher.multiplier: ..."). docs/deployment.md
// describes the syntax. The format is our own deployment format, not the
// wire's: the client and the dev server both read it with this one reader.
namespace inifile {

class IniFile {
public:
    // `name` is the file name the messages use.
    static std::optional<IniFile> parse(std::string_view text, const std::string& name, std::string& error);
    static std::optional<IniFile> load(const std::string& path, std::string& error);

    const std::string& name() const { return m_name; }
    // Null when the key is absent.
    const std::string* find(const std::string& section, const std::string& key) const;

    // Each read fails on an absent key or a malformed value.
    bool readText(const std::string& section, const std::string& key, std::string& out,
                  std::string& error) const;
    // Decimal 1 to 65535.
    bool readPort(const std::string& section, const std::string& key, int& out, std::string& error) const;
    // "0x" and exactly 8 hexadecimal digits.
    bool readU32(const std::string& section, const std::string& key, std::uint32_t& out,
                 std::string& error) const;
    // Exactly 512 hexadecimal digits, two per entry.
    bool readTable(const std::string& section, const std::string& key, std::array<std::uint8_t, 256>& out,
                   std::string& error) const;
    // Exactly `length` upper-case hexadecimal characters.
    bool readUpperHex(const std::string& section, const std::string& key, std::size_t length,
                      std::string& out, std::string& error) const;

    // The message form of a field's failure.
    std::string fieldError(const std::string& section, const std::string& key, const std::string& what) const;

private:
    // The value of a present key, or null with the error set.
    const std::string* require(const std::string& section, const std::string& key, std::string& error) const;

    std::string m_name;
    std::map<std::string, std::map<std::string, std::string>> m_sections;
};

}  // namespace inifile
