#pragma once

#include <string>
#include <string_view>

// The MD5 digest (RFC 1321) of a byte string, as 32 lower-case hexadecimal
// digits. Used where a server or a cache key expects the digest as text.
std::string md5(std::string_view text);
