#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/wire/Packet.h"

// Request payloads as the client builds them, and readers of the replies the
// tests look at, written from the wire layouts.
namespace logon_requests {

std::vector<uint8_t> logonAccounts(const std::string& account, const std::string& password);
std::vector<uint8_t> registerAccounts(const std::string& account, const std::string& password,
                                      const std::string& nickname, uint8_t gender);
std::vector<uint8_t> userId(uint32_t id);
std::vector<uint8_t> transfer(uint32_t from, uint32_t to, uint8_t kind, int64_t amount);
std::vector<uint8_t> noticeKey(const std::string& key);
std::vector<uint8_t> twoValues(uint32_t a, uint32_t b);

uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at);
int64_t i64At(const std::vector<uint8_t>& bytes, size_t at);
std::string textAt(const std::vector<uint8_t>& bytes, size_t at, size_t width);
// GB2312 bytes to UTF-8 (tests compare display texts).
std::string utf8(const std::string& gb2312);

}  // namespace logon_requests
