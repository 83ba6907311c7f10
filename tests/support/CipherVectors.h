#pragma once

#include "ini/IniFile.h"
#include "net/CipherMaterial.h"

#include <cstdint>
#include <string>
#include <vector>

// The known-answer vector file of the cipher (tests/data/net), whose fixed
// material the cipher tests share.
namespace cipher_vectors {

std::string path();
const inifile::IniFile& file();
const CipherMaterial& material();
// The clock of the vector connection's first packet.
std::int64_t time();
std::vector<std::uint8_t> hex(const std::string& text);

}  // namespace cipher_vectors
