/*
 * Appends values to a growing byte vector, low byte first. Wider integers are split into two
 * narrower writes, and the text forms combine raw() with zeros() or a length, so the byte order is
 * decided in u16() and the writers built on it. The methods return the writer itself so that calls
 * can be chained.
 */
#include "devserver/support/ByteWriter.h"

namespace devserver {

ByteWriter& ByteWriter::u8(uint8_t value) {
    m_kBytes.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    return u8(static_cast<uint8_t>(value >> 8));
}

ByteWriter& ByteWriter::u32(uint32_t value) {
    u16(static_cast<uint16_t>(value));
    return u16(static_cast<uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::i64(int64_t value) {
    uint64_t bits = static_cast<uint64_t>(value);
    u32(static_cast<uint32_t>(bits));
    return u32(static_cast<uint32_t>(bits >> 32));
}

ByteWriter& ByteWriter::text(std::string_view text, size_t width) {
    // Without this test, width − 1 would wrap to the largest size and nothing would be cut.
    if (width == 0) {
        return *this;
    }
    std::string_view cut = text.substr(0, width - 1);
    raw(cut.data(), cut.size());
    // At least one zero is written: for width 8, a 10-byte text keeps 7 bytes and gets one zero, a
    // 3-byte text gets five.
    return zeros(width - cut.size());
}

ByteWriter& ByteWriter::cText(std::string_view text) {
    raw(text.data(), text.size());
    return u8(0);
}

ByteWriter& ByteWriter::counted(std::string_view bytes) {
    u32(static_cast<uint32_t>(bytes.size()));
    return raw(bytes.data(), bytes.size());
}

ByteWriter& ByteWriter::raw(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_kBytes.insert(m_kBytes.end(), p, p + size);
    return *this;
}

ByteWriter& ByteWriter::zeros(size_t count) {
    m_kBytes.insert(m_kBytes.end(), count, 0);
    return *this;
}

}  // namespace devserver
