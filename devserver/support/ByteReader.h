#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reads little-endian fields of a received payload at fixed offsets, always
// within its bounds: a field that does not fit gives nothing.
namespace devserver {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_kBytes(bytes) {}

    size_t size() const { return m_kBytes.size(); }
    std::optional<uint8_t> u8(size_t offset) const;
    std::optional<uint16_t> u16(size_t offset) const;
    std::optional<uint32_t> u32(size_t offset) const;
    std::optional<int64_t> i64(size_t offset) const;
    // The zero-terminated text of a field of `width` bytes (all of it when it
    // has no zero); nothing when the field does not fit.
    std::optional<std::string> text(size_t offset, size_t width) const;
    std::span<const uint8_t> slice(size_t offset, size_t width) const;

private:
    std::span<const uint8_t> m_kBytes;
};

}  // namespace devserver
