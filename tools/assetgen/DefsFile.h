#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"

// One line of a definition file: a kind word, positional words and
// key=value settings. Words are separated by spaces; a word in double quotes
// may contain spaces. Lines starting with '#' are comments. Accessors note
// what is missing or malformed instead of failing at once, so one run can
// report every problem of a line.
class DefRecord {
public:
    std::string kind;
    std::vector<std::string> words;
    std::map<std::string, std::string> settings;
    std::string where;  // "file:line" for messages

    bool has(const std::string& key) const { return settings.count(key) != 0; }
    std::string text(const std::string& key, const std::string& fallback = "") const;
    // Required: notes a problem when the key is absent.
    std::string need(const std::string& key) const;
    float number(const std::string& key, float fallback) const;
    float needNumber(const std::string& key) const;
    // The positional word at index; notes a problem when it is absent.
    std::string word(size_t index) const;

    const std::vector<std::string>& problems() const { return m_kProblems; }
    void note(const std::string& problem) const { m_kProblems.push_back(where + ": " + problem); }

private:
    mutable std::vector<std::string> m_kProblems;
};

// A whole definition file, read once.
class DefsFile {
public:
    // On failure returns nothing and sets error.
    static std::optional<DefsFile> load(const std::string& path, std::string& error);
    // The records of one kind, in file order.
    std::vector<const DefRecord*> all(const std::string& kind) const;

    std::vector<DefRecord> records;
};
