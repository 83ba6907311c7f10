#pragma once

#include <string_view>

// The dev server's log: one printf-style line per event on stderr (stdout is
// kept for the address line tests read). Tokens, codes and passwords are
// marked secret the moment they exist, and every line that would contain one
// shows "***" instead. Safe to call from any thread.
namespace devserver {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Keeps `value` out of every later line; values under 4 bytes are ignored.
void markSecret(std::string_view value);

// Switches the log off (fuzzing) or on again.
void setLogQuiet(bool quiet);

}  // namespace devserver
