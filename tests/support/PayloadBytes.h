#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds the bytes of a reply or an expected request at explicit offsets,
// independent of the client's structures, so that a wrong field offset in
// them shows as a failing test.
class PayloadBytes {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit PayloadBytes(std::size_t size = 0) : m_kBytes(size, 0) {}

    PayloadBytes& u8(std::size_t at, std::uint8_t v) { return put(at, v, 1); }
    PayloadBytes& u16(std::size_t at, std::uint16_t v) { return put(at, v, 2); }
    PayloadBytes& u32(std::size_t at, std::uint32_t v) { return put(at, v, 4); }
    PayloadBytes& i64(std::size_t at, std::int64_t v) { return put(at, static_cast<std::uint64_t>(v), 8); }
    // The text's bytes at `at`, without terminator.
    PayloadBytes& text(std::size_t at, std::string_view v) {
        grow(at + v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            m_kBytes[at + i] = static_cast<std::uint8_t>(v[i]);
        }
        return *this;
    }
    // Appends: a 16-bit size, a 16-bit type and the data.
    PayloadBytes& item(std::uint16_t type, std::string_view data) {
        const std::size_t at = m_kBytes.size();
        u16(at, static_cast<std::uint16_t>(data.size())).u16(at + 2, type);
        return text(at + 4, data);
    }
    PayloadBytes& append(const Bytes& more) {
        m_kBytes.insert(m_kBytes.end(), more.begin(), more.end());
        return *this;
    }
    // Appends a zero-terminated text.
    PayloadBytes& cText(std::string_view v) {
        text(m_kBytes.size(), v);
        m_kBytes.push_back(0);
        return *this;
    }

    std::size_t size() const { return m_kBytes.size(); }
    const Bytes& bytes() const { return m_kBytes; }
    operator Bytes() const { return m_kBytes; }

private:
    void grow(std::size_t size) {
        if (m_kBytes.size() < size) {
            m_kBytes.resize(size, 0);
        }
    }
    PayloadBytes& put(std::size_t at, std::uint64_t v, int width) {
        grow(at + static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i) {
            m_kBytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
        return *this;
    }

    Bytes m_kBytes;
};

// Reads a little-endian field of received bytes.
inline std::uint64_t fieldAt(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width && at + static_cast<std::size_t>(i) < bytes.size(); ++i) {
        v |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return v;
}

// The zero-terminated text at `at`, at most `width` bytes.
inline std::string textAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
    std::string text;
    for (std::size_t i = at; i < at + width && i < bytes.size() && bytes[i] != 0; ++i) {
        text += static_cast<char>(bytes[i]);
    }
    return text;
}
