#pragma once

#include <cstdint>
#include <ctime>

// Times in seconds since 1970 that are unique in the process: room record
// ids and hand start times (a hand's start time names the client's replay
// file). A second already handed out moves the next one on.
namespace devserver::game {

class UniqueSeconds {
public:
    // Every time given out comes after `latest` (the newest one already stored).
    explicit UniqueSeconds(int64_t latest) : m_nLast(latest) {}

    uint32_t next() {
        int64_t now = static_cast<int64_t>(std::time(nullptr));
        m_nLast = now > m_nLast ? now : m_nLast + 1;
        return static_cast<uint32_t>(m_nLast);
    }

private:
    int64_t m_nLast;
};

}  // namespace devserver::game
