#pragma once

#include <string>
#include <string_view>

// The dev server's log: one printf-style line per event on stderr (stdout is
// kept for the address line tests read). Lines are built from fields that
// are not secret (user ids, events, addresses, sizes, paths): no password,
// code or token is ever passed in, so there is nothing to mask. Every line
// is escaped before it is written, so bytes from the network (a path with a
// line break, invalid UTF-8) cannot forge or garble a line. Safe to call
// from any thread: each line is one write.
namespace devserver {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// `text` with control characters, '\' and bytes that are not printable
// UTF-8 written as "\xNN" ("\\" for '\').
std::string escapedForLog(std::string_view text);

// Switches the log off (fuzzing, benchmarks) or on again.
void setLogQuiet(bool quiet);

}  // namespace devserver
