#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// A growable byte buffer for the variable-length records of the servers:
// values are appended at the end and taken from the front, little-endian,
// with no alignment and no type tags. A stream is read once, in the order it
// was written. A read that finds fewer bytes than it needs takes nothing and
// leaves its target unchanged; the next read sees the same front bytes.
// Taking from the front moves the rest forward, which is cheap for the
// small streams of one message.
//
// Encodings: integers as their bytes; a string, a byte vector or a nested
// stream as a 32-bit byte count and the bytes; a vector of integers or
// strings as a 32-bit element count and the elements.
class datastream {
public:
    datastream() = default;
    // A stream holding a copy of `size` bytes at data.
    datastream(const void* data, int size);

    // Grows the stream by n zero bytes; returns the first new byte.
    char* inc_size(unsigned int n);

    const char* data() const { return m_bytes.data(); }
    unsigned int size() const { return static_cast<unsigned int>(m_bytes.size()); }
    bool empty() const { return m_bytes.empty(); }

    template <typename T>
    datastream& push(T value) {
        static_assert(std::is_integral_v<T>, "streams carry integers, strings, vectors and blocks");
        char* at = inc_size(sizeof(T));
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            at[i] = static_cast<char>(static_cast<std::uint64_t>(bits) >> (8 * i));
        }
        return *this;
    }

    template <typename T>
    datastream& pop(T& value) {
        static_assert(std::is_integral_v<T>, "streams carry integers, strings, vectors and blocks");
        if (m_bytes.size() < sizeof(T)) {
            return *this;
        }
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[i])) << (8 * i);
        }
        value = static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
        take(sizeof(T));
        return *this;
    }

    datastream& pushValue(unsigned char value) { return push(value); }
    datastream& pushValue(int value) { return push(value); }
    datastream& pushValue(unsigned int value) { return push(value); }
    datastream& pushValue(long long value) { return push(value); }
    datastream& pushValue(const void* block, unsigned int size);
    datastream& pushValue(const std::string& value);
    datastream& pushValue(const std::vector<char>& bytes);
    datastream& pushValue(const std::vector<int>& values);
    datastream& pushValue(const std::vector<long long>& values);
    datastream& pushValue(const std::vector<std::string>& values);
    // The source stream is not changed.
    datastream& pushValue(const datastream& nested);

    datastream& popValue(unsigned char& value) { return pop(value); }
    datastream& popValue(int& value) { return pop(value); }
    datastream& popValue(unsigned int& value) { return pop(value); }
    datastream& popValue(long long& value) { return pop(value); }
    // A raw block of exactly `size` bytes.
    datastream& popValue(void* block, unsigned int size);
    // Replaces the string's content; a count of 0 leaves the string as it was.
    datastream& popValue(std::string& value);
    // Replaces the vector's content.
    datastream& popValue(std::vector<char>& bytes);
    // Appends the elements to the vector; stops at the first that is short.
    datastream& popValue(std::vector<int>& values);
    datastream& popValue(std::vector<long long>& values);
    datastream& popValue(std::vector<std::string>& values);
    // Replaces the content of the target stream.
    datastream& popValue(datastream& nested);

private:
    // Removes n bytes from the front; n never exceeds the size.
    void take(std::size_t n);
    // The count of a length-prefixed value when the stream holds the count
    // and that many bytes behind it; -1 otherwise.
    long long completeBlock() const;

    template <typename T>
    datastream& pushElements(const std::vector<T>& values);
    template <typename T>
    datastream& popElements(std::vector<T>& values);

    std::vector<char> m_bytes;
};
