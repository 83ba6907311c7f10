/*
 * Produces random alphanumeric tokens and salted SHA-256 digests in hex, and compares two digests.
 * A stored digest is checked by computing passwordDigest() again with the same salt and passing
 * both strings to sameDigest().
 */
#include "devserver/support/Secrets.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cstdint>
#include <vector>

namespace devserver {

std::string randomToken(size_t length) {
    static constexpr std::string_view kAlphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string token;
    while (token.size() < length) {
        uint8_t bytes[64];
        ssize_t got = getrandom(bytes, sizeof bytes, 0);
        // `got` is signed, so a failed call's −1 skips this loop and the outer loop asks again.
        for (ssize_t i = 0; i < got && token.size() < length; ++i) {
            // 248 = 4 × 62: dropping the rest keeps every character equally likely.
            if (bytes[i] < 248) {
                // Byte 247 gives 247 % 62 = 61, the last character. Bytes 248 to 255 would give
                // "0" to "7" an extra chance.
                token.push_back(kAlphabet[bytes[i] % kAlphabet.size()]);
            }
        }
    }
    return token;
}

std::string passwordDigest(std::string_view salt, std::string_view password) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    // Two updates hash the same bytes as one joined string would, without building that string.
    EVP_DigestUpdate(context, salt.data(), salt.size());
    EVP_DigestUpdate(context, password.data(), password.size());
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

bool sameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Differences are collected over the full length, so the running time does not show where two
    // equally long strings first differ.
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace devserver
