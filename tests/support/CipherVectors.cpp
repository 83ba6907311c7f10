/*
 * Loads the cipher's vector file and hands its parts to the tests. material() and time() both read
 * through file(); the parsed file and the material are kept after first use. Data that cannot be
 * read ends the test program.
 */
#include "support/CipherVectors.h"

#include "net/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace cipher_vectors {

namespace {

// Records the reason before aborting. As it never returns, callers may dereference their optional
// after the check.
[[noreturn]] void fail(const std::string& error) {
    ADD_FAILURE() << error;
    std::abort();
}

}  // namespace

std::string path() {
    return MAHJONG_SOURCE_DIR "/tests/data/net/cipher_vectors.ini";
}

const inifile::IniFile& file() {
    static const inifile::IniFile ini = [] {
        std::string error;
        std::optional<inifile::IniFile> loaded = inifile::IniFile::load(path(), error);
        if (!loaded) {
            fail(error);
        }
        return *loaded;
    }();
    return ini;
}

const CipherMaterial& material() {
    static const CipherMaterial m = [] {
        std::string error;
        std::optional<CipherMaterial> read = DeploymentSettings::readCipher(file(), error);
        if (!read) {
            fail(error);
        }
        return *read;
    }();
    return m;
}

std::int64_t time() {
    std::uint32_t t = 0;
    std::string error;
    if (!file().readU32("connection", "time", t, error)) {
        fail(error);
    }
    return t;
}

std::vector<std::uint8_t> hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    // Two digits make one byte: "0aff" gives 10 and 255. An odd last digit is dropped, and a pair
    // such as "zz" makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace cipher_vectors
