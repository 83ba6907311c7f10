#pragma once

#include <cstdint>

// The C library's 48-bit linear congruential generator with its own state,
// so every room draws from a sequence of its own: the same state gives the
// same deals and choices, and the numbers match what lrand48() would give
// from that state.
namespace devserver::mahjong {

class Rand48 {
public:
    // The state srand48(seed) would set.
    static Rand48 fromSeed(uint32_t seed) { return Rand48((static_cast<uint64_t>(seed) << 16) | 0x330E); }
    explicit Rand48(uint64_t state) : m_uState(state & kMask) {}

    // Advances the state; 31 bits as lrand48() returns them.
    uint32_t next();
    // A number in 0 … bound − 1 (bound > 0), taken as next() % bound like the deal does.
    uint32_t below(uint32_t bound) { return next() % bound; }
    uint64_t state() const { return m_uState; }

private:
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
    uint64_t m_uState;
};

}  // namespace devserver::mahjong
