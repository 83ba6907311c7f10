#pragma once

#include <string>
#include <string_view>

// Random identifiers and salted password digests. Passwords (the client's
// unionid) are never stored: only a random salt and SHA-256(salt + password).
namespace devserver {

// `length` characters of [0-9A-Za-z] from the system's random source.
std::string randomToken(size_t length);

// Hex SHA-256 of salt + password.
std::string passwordDigest(std::string_view salt, std::string_view password);

// Compares without stopping at the first difference.
bool sameDigest(std::string_view a, std::string_view b);

}  // namespace devserver
