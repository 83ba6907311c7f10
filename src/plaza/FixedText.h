#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Texts in the fixed-size 8-bit fields of records: reading never runs past
// the field (or the payload), writing cuts and zero-fills.
namespace fixedtext {

// The text of a field up to its first zero, or the whole field when it has none.
template <std::size_t N>
std::string_view view(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// The text at `data` up to its first zero or `size` bytes.
inline std::string_view view(const void* data, std::size_t size) {
    const char* text = static_cast<const char*>(data);
    return {text, strnlen(text, size)};
}

// Cuts the text to N - 1 bytes, so the field stays zero-terminated, and
// zero-fills the rest.
template <std::size_t N>
void copy(char (&field)[N], std::string_view text) {
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, N - length);
}

// As copy(), but never ends inside a UTF-8 character.
template <std::size_t N>
void copyUtf8(char (&field)[N], std::string_view text) {
    if (text.size() > N - 1) {
        std::size_t length = N - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
        text = text.substr(0, length);
    }
    copy(field, text);
}

// Cuts the text to the whole field, without a terminator when it fills it.
template <std::size_t N>
void copyFull(char (&field)[N], std::string_view text) {
    const std::size_t length = text.size() < N ? text.size() : N;
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, N - length);
}

}  // namespace fixedtext
