#pragma once

#include <string>
#include <string_view>

// Script texts by key, with "#" placeholders filled in: the text of key
// "RoomNumber" = "房间号：#" with "123456" gives "房间号：123456".
namespace utility {

// The script text of key; empty (and a log line) when no value file defines it.
std::string getScriptString(std::string_view key);

// The script text of key with the first remaining "#" replaced by a, then by
// b, then by c; an empty argument is skipped and leaves its "#" for the next.
std::string getScriptReplaceValueStr(std::string_view key, std::string_view a, std::string_view b,
                                     std::string_view c);
std::string getScriptReplaceValue(std::string_view key, std::string_view a);
std::string getScriptReplaceValue(std::string_view key, std::string_view a, std::string_view b);

}  // namespace utility
