/*
 * Appends values at the end of one byte vector and takes them off its front. Strings, byte vectors
 * and nested streams share one form, a 32-bit count and the bytes, which completeBlock() checks
 * before a read touches anything. Vectors of integers or strings go through pushElements() and
 * popElements(), which repeat the single-value overloads, so reads must follow the order of the
 * writes.
 */
#include "net/datastream.h"

#include <cstring>

datastream::datastream(const void* data, int size) {
    if (size > 0) {
        const char* bytes = static_cast<const char*>(data);
        m_bytes.assign(bytes, bytes + size);
    }
}

// The returned pointer holds only until the stream next grows or shrinks, since resize() may move
// the bytes.
char* datastream::inc_size(unsigned int n) {
    const std::size_t old = m_bytes.size();
    m_bytes.resize(old + n);
    return m_bytes.data() + old;
}

void datastream::take(std::size_t n) {
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<long>(n));
}

long long datastream::completeBlock() const {
    if (m_bytes.size() < 4) {
        return -1;
    }
    // The casts to unsigned char stop a byte such as 0xFF from being sign-extended over the higher
    // bytes of the count.
    const std::uint32_t count = static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[0])) |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[1])) << 8 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[2])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[3])) << 24;
    // Subtracting 4 from the size, already known to be at least 4, cannot wrap, while adding 4 to
    // a huge count could. With 7 bytes held and a count of 5, 3 < 5 gives -1.
    return m_bytes.size() - 4 < count ? -1 : static_cast<long long>(count);
}

datastream& datastream::pushValue(const void* block, unsigned int size) {
    if (size > 0) {
        std::memcpy(inc_size(size), block, size);
    }
    return *this;
}

// "abc" becomes 03 00 00 00 61 62 63; an empty string is just four zero bytes.
datastream& datastream::pushValue(const std::string& value) {
    push(static_cast<std::uint32_t>(value.size()));
    return pushValue(value.data(), static_cast<unsigned int>(value.size()));
}

datastream& datastream::pushValue(const std::vector<char>& bytes) {
    push(static_cast<std::uint32_t>(bytes.size()));
    return pushValue(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

datastream& datastream::pushValue(const datastream& nested) {
    return pushValue(nested.m_bytes);
}

// Overload resolution picks the encoding of each element: {1, 2} as int takes 4 + 2 * 4 = 12
// bytes, while strings each carry their own count.
template <typename T>
datastream& datastream::pushElements(const std::vector<T>& values) {
    push(static_cast<std::uint32_t>(values.size()));
    for (const T& value : values) {
        pushValue(value);
    }
    return *this;
}

datastream& datastream::pushValue(const std::vector<int>& values) {
    return pushElements(values);
}

datastream& datastream::pushValue(const std::vector<long long>& values) {
    return pushElements(values);
}

datastream& datastream::pushValue(const std::vector<std::string>& values) {
    return pushElements(values);
}

datastream& datastream::popValue(void* block, unsigned int size) {
    if (m_bytes.size() >= size) {
        if (size > 0) {
            std::memcpy(block, m_bytes.data(), size);
        }
        take(size);
    }
    return *this;
}

datastream& datastream::popValue(std::string& value) {
    const long long count = completeBlock();
    if (count < 0) {
        return *this;
    }
    if (count > 0) {
        value.assign(m_bytes.data() + 4, static_cast<std::size_t>(count));
    }
    // A count of 0 still uses up its four bytes, or the next read would start on them.
    take(4 + static_cast<std::size_t>(count));
    return *this;
}

datastream& datastream::popValue(std::vector<char>& bytes) {
    const long long count = completeBlock();
    if (count < 0) {
        return *this;
    }
    bytes.assign(m_bytes.begin() + 4, m_bytes.begin() + 4 + count);
    take(4 + static_cast<std::size_t>(count));
    return *this;
}

datastream& datastream::popValue(datastream& nested) {
    if (&nested == this) {
        // Reading a stream into itself would replace what is being read.
        return *this;
    }
    return popValue(nested.m_bytes);
}

template <typename T>
datastream& datastream::popElements(std::vector<T>& values) {
    if (m_bytes.size() < 4) {
        return *this;
    }
    std::uint32_t count = 0;
    pop(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        T value{};
        const std::size_t before = m_bytes.size();
        popValue(value);
        // Each element type used here takes at least 4 bytes, so an unchanged size means the
        // element was short. A count of 3 with 8 bytes behind it yields two ints and stops, and a
        // huge count ends with the data.
        if (m_bytes.size() == before) {
            break;
        }
        values.push_back(std::move(value));
    }
    return *this;
}

datastream& datastream::popValue(std::vector<int>& values) {
    return popElements(values);
}

datastream& datastream::popValue(std::vector<long long>& values) {
    return popElements(values);
}

datastream& datastream::popValue(std::vector<std::string>& values) {
    return popElements(values);
}
