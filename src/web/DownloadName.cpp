/*
 * Tests whether a name is one plain file name and logs a refused one in readable form.
 */
#include "web/DownloadName.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace web {

namespace {

// The name as a log line can show it: control bytes (a NUL above all) as \xNN.
std::string printable(std::string_view name) {
    std::string out;
    for (char c : name) {
        // char may be signed; without the cast, bytes from 0x80 up could compare below 0x20 and be
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            // Backslash, "x", two digits and the terminating NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool isSafeDownloadName(std::string_view name) {
    // The explicit length 3 keeps the NUL in the searched set; otherwise the view would end before
    // it.
    return !name.empty() && name.front() != '.' &&
           name.find_first_of(std::string_view("/\\\0", 3)) == name.npos && name.find("..") == name.npos;
}

bool acceptDownloadName(std::string_view name, std::string_view what) {
    if (isSafeDownloadName(name)) {
        return true;
    }
    eng::log("%.*s: refused file name \"%s\"; nothing written", static_cast<int>(what.size()), what.data(),
             printable(name).c_str());
    return false;
}

}  // namespace web
