#pragma once

#include <sstream>
#include <string>
#include <string_view>

// Text helpers used all over the client: joining values into one text,
// replacing parts, zero-padded numbers, the GB2312 to UTF-8 conversion that
// every stored or received Chinese text goes through before display,
// resource paths and the log.
namespace utility {

// The values written one after the other as a character stream formats
// them, with no separators: ("Seat", 3) gives "Seat3".
template <class... Values>
requires(sizeof...(Values) >= 1) std::string toString(const Values&... values) {
    std::ostringstream stream;
    (stream << ... << values);
    return stream.str();
}

// text with the first occurrence of from replaced by to, or every
// occurrence when all is set; the search goes on after the inserted text, so
// a `to` that contains `from` does not loop. An empty `from` changes nothing.
std::string StringReplace(std::string text, std::string_view from, std::string_view to, bool all);

// GB2312 bytes converted to UTF-8. The empty text gives the empty text; text
// that does not convert as a whole (bytes outside GB2312, a character cut
// off) comes back unchanged.
std::string a_u8(std::string_view text);

// value in decimal, zero-padded to at least width digits: (7, 2) gives "07".
std::string paseInt(int value, int width);

// The full path of a resource name through the engine's search paths; empty
// when no search path holds it.
std::string FullPath(const std::string& file);

// printf-style line to the engine log; the message is cut at 1021
// characters. The engine log ends every line itself, so one trailing line
// feed of the message is dropped rather than doubled.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace utility
