#pragma once

#include "engine/core/Log.h"

#include <cstring>
#include <optional>
#include <type_traits>

// Reads one packed wire structure out of a received payload: the size is
// checked first, then the bytes are copied (never read through a cast of
// the receive buffer, which is unaligned and may be shorter than the type).
//
//   std::optional<T> wire::readExact<T>(int main, int sub, const void* data, int size);
//       the structure when `size` is exactly sizeof(T);
//   std::optional<T> wire::readAtLeast<T>(int main, int sub, const void* data, int size);
//       the structure from the front when `size` is at least sizeof(T)
//       (replies that carry a text or extension items behind it).
//
// Otherwise (or when `data` is null) both return nothing and log one line
// naming main, sub, the size that came and the size expected; the handler
// then ignores the message.
namespace wire {

namespace detail {

template <class T>
std::optional<T> read(const char* rule, int main, int sub, const void* data, int size, bool exact) {
    static_assert(std::is_trivially_copyable_v<T>, "wire structures are plain bytes");
    constexpr int expected = static_cast<int>(sizeof(T));
    const bool fits = data != nullptr && (exact ? size == expected : size >= expected);
    if (!fits) {
        eng::log("%s: main %d sub %d carries %d bytes, expected %s%d", rule, main, sub,
                 data != nullptr ? size : 0, exact ? "" : "at least ", expected);
        return std::nullopt;
    }
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

}  // namespace detail

template <class T>
[[nodiscard]] std::optional<T> readExact(int main, int sub, const void* data, int size) {
    return detail::read<T>("readExact", main, sub, data, size, true);
}

template <class T>
[[nodiscard]] std::optional<T> readAtLeast(int main, int sub, const void* data, int size) {
    return detail::read<T>("readAtLeast", main, sub, data, size, false);
}

}  // namespace wire
