#pragma once

#include <string>
#include <string_view>

// The engine log: printf-style lines to stderr and, once a file is set, to a
// log file. Lines are cut at kMaxLogLine bytes. Values marked secret (tokens,
// passwords) are replaced by "***" in every line that would contain them.
namespace eng {

inline constexpr int kMaxLogLine = 1024;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Also writes every following line to `path` (appending); empty stops it.
// False when the file cannot be opened; the log then keeps to stderr.
bool setLogFile(const std::string& path);

// Keeps `value` out of the log from now on. Values shorter than 4 bytes are
// ignored: masking them would garble ordinary text.
void markSecret(std::string_view value);

// Forgets every value marked secret (tests; a new sign-in).
void clearSecrets();

// Lets tests see what the log writes; null restores the default.
using LogObserver = void (*)(const char* line);
void setLogObserver(LogObserver observer);

}  // namespace eng
