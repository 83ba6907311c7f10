/*
 * Reads numbers, text and byte ranges from a borrowed span after checking that they fit. The wider
 * integers are composed from two narrower reads, low half first, so the bounds checks sit in the
 * narrow readers and a failure in either half fails the whole value.
 */
#include "devserver/support/ByteReader.h"

#include <algorithm>

namespace devserver {

std::optional<uint8_t> ByteReader::u8(size_t offset) const {
    if (offset >= m_kBytes.size()) {
        return std::nullopt;
    }
    return m_kBytes[offset];
}

std::optional<uint16_t> ByteReader::u16(size_t offset) const {
    // Comparing the bytes left avoids an overflow in offset + 2, and the first test keeps the
    // subtraction from wrapping. With 5 bytes, offset 3 fits and offset 4 does not.
    if (offset > m_kBytes.size() || m_kBytes.size() - offset < 2) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(m_kBytes[offset] | m_kBytes[offset + 1] << 8);
}

std::optional<uint32_t> ByteReader::u32(size_t offset) const {
    auto low = u16(offset);
    auto high = u16(offset + 2);
    if (!low || !high) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*low) | static_cast<uint32_t>(*high) << 16;
}

std::optional<int64_t> ByteReader::i64(size_t offset) const {
    auto low = u32(offset);
    auto high = u32(offset + 4);
    if (!low || !high) {
        return std::nullopt;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(*low) | static_cast<uint64_t>(*high) << 32);
}

std::optional<std::string> ByteReader::text(size_t offset, size_t width) const {
    if (offset > m_kBytes.size() || m_kBytes.size() - offset < width) {
        return std::nullopt;
    }
    auto field = m_kBytes.subspan(offset, width);
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return std::string(field.begin(), end);
}

// An empty span means either that the range does not fit or that `width` was 0; callers cannot
// tell these apart.
std::span<const uint8_t> ByteReader::slice(size_t offset, size_t width) const {
    if (offset > m_kBytes.size() || m_kBytes.size() - offset < width) {
        return {};
    }
    return m_kBytes.subspan(offset, width);
}

}  // namespace devserver
