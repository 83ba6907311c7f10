/*
 * Reads line-based definition files into records and gives typed access to their values. Each line
 * is split into words: the first is the kind, words with a key before an equals sign become
 * settings, and the rest stay positional. A syntax error fails the whole load, whereas a missing
 * or malformed value is reported through note and replaced by a default, so a caller can go on.
 */
#include "tools/assetgen/DefsFile.h"

#include <cstdlib>
#include <fstream>

namespace {

// Splits a line into words; quotes group, and are removed.
bool splitWords(const std::string& line, std::vector<std::string>& out) {
    std::string current;
    bool inQuotes = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            // Marks a word even if nothing follows, so "" yields an empty word. Quotes may also
            // open mid-word: label="a b" is one word.
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (inWord)
                out.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        out.push_back(current);
    // On an unclosed quote out already holds some words; load drops them and fails.
    return !inQuotes;
}

}  // namespace

std::string DefRecord::text(const std::string& key, const std::string& fallback) const {
    auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
}

std::string DefRecord::need(const std::string& key) const {
    auto it = settings.find(key);
    if (it == settings.end()) {
        note("missing " + key + "=");
        return "";
    }
    return it->second;
}

float DefRecord::number(const std::string& key, float fallback) const {
    auto it = settings.find(key);
    if (it == settings.end())
        return fallback;
    char* end = nullptr;
    float v = std::strtof(it->second.c_str(), &end);
    // The whole value must be numeric: "12px" stops at p, and an empty value consumes nothing, so
    // both give the fallback.
    if (end == it->second.c_str() || *end != '\0') {
        note(key + "=" + it->second + " is not a number");
        return fallback;
    }
    return v;
}

float DefRecord::needNumber(const std::string& key) const {
    if (!has(key)) {
        note("missing " + key + "=");
        return 0;
    }
    // The key exists here, so 0 is returned only for a value that is zero or not a number.
    return number(key, 0);
}

// Index 0 is the first positional word after the kind; settings are not counted.
std::string DefRecord::word(size_t index) const {
    if (index >= words.size()) {
        note("expected at least " + std::to_string(index + 1) + " words after " + kind);
        return "";
    }
    return words[index];
}

std::optional<DefsFile> DefsFile::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read definition file " + path;
        return std::nullopt;
    }
    DefsFile file;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Files with Windows line ends leave a carriage return, which would otherwise stick to the
        // last word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        // A # starts a comment only as the first visible character, so a value such as
        // fill=#ff0000 is kept. Skipped lines still count towards the line number.
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::vector<std::string> words;
        std::string where = path + ":" + std::to_string(number);
        if (!splitWords(line, words)) {
            error = where + ": unclosed quote";
            return std::nullopt;
        }
        DefRecord record;
        record.where = where;
        // The line is not blank, so at least one word exists.
        record.kind = words[0];
        for (size_t i = 1; i < words.size(); ++i) {
            size_t eq = words[i].find('=');
            // Splits at the first equals sign, so a=b=c gives a the value b=c. A word starting
            // with the sign stays positional, and a repeated key keeps its last value.
            if (eq != std::string::npos && eq > 0) {
                record.settings[words[i].substr(0, eq)] = words[i].substr(eq + 1);
            } else {
                record.words.push_back(words[i]);
            }
        }
        file.records.push_back(std::move(record));
    }
    return file;
}

// Returns matches in file order. The pointers refer into records and hold only while this DefsFile
// lives and its records are not changed.
std::vector<const DefRecord*> DefsFile::all(const std::string& kind) const {
    std::vector<const DefRecord*> out;
    for (const DefRecord& r : records) {
        if (r.kind == kind)
            out.push_back(&r);
    }
    return out;
}
