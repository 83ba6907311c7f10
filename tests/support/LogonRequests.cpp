/*
 * Builds request payloads as zero-filled byte vectors of fixed size and writes each field at its
 * offset, so whatever is not written goes out as zero. The readers work the other way on reply
 * bytes and check bounds, giving zero or a shorter text when the data ends early.
 */
#include "support/LogonRequests.h"

#include <iconv.h>

#include <cstring>

namespace logon_requests {
namespace {

// Lowest byte first: 0x060D0003 in four bytes is stored as 03 00 0D 06. Nothing is bounds-checked,
// so the caller must have sized the buffer.
void put(std::vector<uint8_t>& b, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Copies at most width - 1 bytes, so the zero fill leaves a terminator: a 33-byte field holds 32
// characters and cuts the rest.
void putText(std::vector<uint8_t>& b, size_t at, const std::string& text, size_t width) {
    std::memcpy(b.data() + at, text.data(), std::min(text.size(), width - 1));
}

}  // namespace

std::vector<uint8_t> logonAccounts(const std::string& account, const std::string& password) {
    std::vector<uint8_t> b(173, 0);
    put(b, 0, 0x060D0003, 4);
    putText(b, 37, password, 33);
    putText(b, 70, account, 32);
    put(b, 102, 3, 2);
    b[172] = 1;
    return b;
}

std::vector<uint8_t> registerAccounts(const std::string& account, const std::string& password,
                                      const std::string& nickname, uint8_t gender) {
    std::vector<uint8_t> b(238, 0);
    put(b, 0, 0x060D0003, 4);
    putText(b, 37, password, 33);
    b[105] = gender;
    putText(b, 106, account, 32);
    putText(b, 138, nickname, 32);
    b[237] = 3;
    return b;
}

std::vector<uint8_t> userId(uint32_t id) {
    std::vector<uint8_t> b(4, 0);
    put(b, 0, id, 4);
    return b;
}

// The fields are packed without padding, 4 + 4 + 1 + 8 = 17 bytes, which puts the amount at the
// odd offset 9.
std::vector<uint8_t> transfer(uint32_t from, uint32_t to, uint8_t kind, int64_t amount) {
    std::vector<uint8_t> b(17, 0);
    put(b, 0, from, 4);
    put(b, 4, to, 4);
    b[8] = kind;
    put(b, 9, static_cast<uint64_t>(amount), 8);
    return b;
}

// Unlike putText, a key of 32 bytes or more fills the whole field and leaves no terminator.
std::vector<uint8_t> noticeKey(const std::string& key) {
    std::vector<uint8_t> b(32, 0);
    std::memcpy(b.data(), key.data(), std::min<size_t>(key.size(), 32));
    return b;
}

std::vector<uint8_t> twoValues(uint32_t a, uint32_t b) {
    std::vector<uint8_t> bytes(8, 0);
    put(bytes, 0, a, 4);
    put(bytes, 4, b, 4);
    return bytes;
}

// Past the end the result is 0, which looks the same as a stored zero. The top byte is widened to
// unsigned before the shift so that it cannot land in a sign bit.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size()
               ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24
               : 0;
}

int64_t i64At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int64_t>(u32At(b, at) | static_cast<uint64_t>(u32At(b, at + 4)) << 32);
}

std::string textAt(const std::vector<uint8_t>& b, size_t at, size_t width) {
    std::string text;
    for (size_t i = at; i < at + width && i < b.size() && b[i] != 0; ++i) {
        text.push_back(static_cast<char>(b[i]));
    }
    return text;
}

std::string utf8(const std::string& gb2312) {
    iconv_t cd = iconv_open("UTF-8", "GB2312");
    // Two bytes per input byte are enough: a two-byte character needs at most three in UTF-8. The
    // unused tail is cut off below.
    std::string out(gb2312.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(gb2312.data());
    size_t inLeft = gb2312.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace logon_requests
