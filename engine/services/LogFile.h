#pragma once

#include <string>

// The engine log's file in the writable directory. The application calls
// startLogFile() once at start, after the writable directory is known
// (--data-dir); from then on every log line also goes to that file. The file
// is readable by its owner only, and one run's worth of old lines is kept:
// a file above kMaxLogFileBytes is renamed to "<name>.old" (replacing the
// previous one) before a new one is begun. Secrets never reach the file:
// the log masks every value marked with eng::markSecret.
namespace eng {

inline constexpr long kMaxLogFileBytes = 1 << 20;

// False (and a line on stderr) when the file cannot be opened; the log then keeps to stderr.
bool startLogFile(const std::string& name = "mahjong.log");

}  // namespace eng
