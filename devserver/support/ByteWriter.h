#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds little-endian payloads: packed fixed structures (numbers and
// zero-padded text fields at known offsets) and the record stream form
// (32-bit length before every string). Writing cannot fail.
namespace devserver {

class ByteWriter {
public:
    ByteWriter& u8(uint8_t value);
    ByteWriter& u16(uint16_t value);
    ByteWriter& u32(uint32_t value);
    ByteWriter& i64(int64_t value);
    // `text` cut to width − 1 bytes, zero-terminated and zero-padded to width.
    ByteWriter& text(std::string_view text, size_t width);
    // `text` and its terminating zero, unpadded (messages at the end of a reply).
    ByteWriter& cText(std::string_view text);
    // Stream form: 32-bit byte count, then the bytes.
    ByteWriter& counted(std::string_view bytes);
    ByteWriter& raw(const void* data, size_t size);
    ByteWriter& zeros(size_t count);

    size_t size() const { return m_kBytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_kBytes; }
    std::vector<uint8_t> take() { return std::move(m_kBytes); }

private:
    std::vector<uint8_t> m_kBytes;
};

}  // namespace devserver
