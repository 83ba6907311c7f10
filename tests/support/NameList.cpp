/*
 * Turns a text file of names into a flat list by rewriting the leftmost brace group of each
 * pattern and recursing on the results until no brace is left. Finished names go straight into the
 * caller's vector, which is never cleared, so several lists can be read into one and a failure
 * leaves the names added before it.
 */
#include "support/NameList.h"

#include <cstdlib>
#include <fstream>

namespace {

// Position of the brace closing the one at open, or npos.
size_t closingBrace(const std::string& s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        if (s[i] == '}' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// The alternatives of a brace body: top-level comma items, or a numeric range.
std::vector<std::string> alternatives(const std::string& body) {
    size_t dots = body.find("..");
    if (dots != std::string::npos && body.find_first_of("{},") == std::string::npos) {
        int from = std::atoi(body.substr(0, dots).c_str()), to = std::atoi(body.substr(dots + 2).c_str());
        std::vector<std::string> out;
        // Both ends are included and numbers carry no padding, so 9..11 gives 9, 10 and 11. A
        // falling range gives nothing, and the whole pattern then yields no name.
        for (int i = from; i <= to; ++i)
            out.push_back(std::to_string(i));
        return out;
    }
    std::vector<std::string> out;
    int depth = 0;
    std::string item;
    for (char c : body) {
        // Inner groups stay whole for the recursion: a,{b,c} splits into a and {b,c}.
        if (c == ',' && depth == 0) {
            out.push_back(item);
            item.clear();
            continue;
        }
        if (c == '{')
            ++depth;
        if (c == '}')
            --depth;
        item += c;
    }
    // The last item has no comma after it. An empty body gives one empty item, so x{} becomes x.
    out.push_back(item);
    return out;
}

}  // namespace

bool expandBraces(const std::string& pattern, std::vector<std::string>& out, std::string& error) {
    size_t open = pattern.find('{');
    if (open == std::string::npos) {
        if (pattern.find('}') != std::string::npos) {
            error = "unbalanced } in " + pattern;
            return false;
        }
        out.push_back(pattern);
        return true;
    }
    size_t close = closingBrace(pattern, open);
    if (close == std::string::npos) {
        error = "unbalanced { in " + pattern;
        return false;
    }
    std::string head = pattern.substr(0, open), tail = pattern.substr(close + 1);
    for (const std::string& alt : alternatives(pattern.substr(open + 1, close - open - 1))) {
        // For a{1..2}{x,y} this recurses on a1{x,y} and then a2{x,y}, giving a1x, a1y, a2x, a2y.
        if (!expandBraces(head + alt + tail, out, error))
            return false;
    }
    return true;
}

bool readNameList(const std::string& path, std::vector<std::string>& names, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        // Only a leading # makes a comment; a later one stays part of the name.
        if (start == std::string::npos || line[start] == '#')
            continue;
        size_t end = line.find_last_not_of(" \t\r");
        if (!expandBraces(line.substr(start, end - start + 1), names, error))
            return false;
    }
    return true;
}
