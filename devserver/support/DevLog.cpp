/*
 * Formats a message, escapes it and writes it to stderr as one prefixed line. The quiet flag is
 * tested first, so a switched-off log skips the formatting as well.
 */
#include "devserver/support/DevLog.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "devserver/support/TextCodec.h"

namespace devserver {
namespace {

// Relaxed access is enough because the flag guards no other data; a thread may notice a change
// slightly late.
std::atomic<bool> g_quiet{false};

}  // namespace

std::string escapedForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            // Doubling the backslash keeps a literal "\x0a" in the input distinct from an escaped
            // line break.
            if (c == '\\') {
                out += '\\';
            }
            out += static_cast<char>(c);
            ++at;
            continue;
        }
        // C1 control characters (U+0080..U+009F) are no more printable than C0 ones.
        bool c1 = c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        // A valid multi-byte sequence is copied whole; anything else is escaped one byte at a
        // time. U+0085, bytes C2 85, becomes "\xc2\x85", since 85 alone cannot start a sequence.
        if (size_t length = c >= 0x80 && !c1 ? utf8SequenceAt(text, at) : 0; length > 0) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        ++at;
    }
    return out;
}

void log(const char* format, ...) {
    if (g_quiet.load(std::memory_order_relaxed)) {
        return;
    }
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    // vsnprintf returns the length the full message would have had, so it is capped at the 1023
    // bytes really stored. A UTF-8 sequence split by that cut comes out as hex escapes.
    std::string line =
        "devserver: " + escapedForLog(std::string_view(buffer, std::min<size_t>(length, sizeof buffer - 1))) +
        "\n";
    // One write per line, so lines of different threads never interleave.
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void setLogQuiet(bool quiet) {
    g_quiet.store(quiet, std::memory_order_relaxed);
}

}  // namespace devserver
