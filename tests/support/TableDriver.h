#pragma once

#include <cstdint>
#include <vector>

#include "devserver/wire/Packet.h"

// A human at the table as simple as can be: ready when asked and after each hand, gang-tou 1,
// every offer passed and every drawn tile discarded at once. Fed the
// packets its client received, it answers through `send`.
template <typename Send>
void answerAsTable(const std::vector<devserver::Packet>& packets, uint32_t userId, uint16_t& chair,
                   Send send) {
    auto u16 = [](const std::vector<uint8_t>& b, size_t at) {
        return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
    };
    auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
        return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     static_cast<uint32_t>(b[at + 3]) << 24);
    };
    for (const devserver::Packet& p : packets) {
        if (p.main == 3 && p.sub == 102 && p.payload.size() == 9 && u32(p.payload, 0) == userId) {
            chair = u16(p.payload, 6);
        } else if ((p.main == 100 && p.sub == 2) || (p.main == 200 && p.sub == 117)) {
            // Asked, or the hand's result seen: the ready button.
            send(100, 2, {});
        } else if (p.main == 200 && p.sub == 131) {
            send(200, 6, {1});
        } else if (p.main == 200 && p.sub == 104) {
            send(200, 3, {0, 0});
        } else if (p.main == 200 && p.sub == 102 && u16(p.payload, 3) == chair) {
            uint8_t tile = p.payload[0];
            if ((tile >> 4) != 4) {
                if (p.payload[2] != 0) {
                    send(200, 3, {0, 0});
                }
                send(200, 1, {tile});
            }
        } else if (p.main == 200 && p.sub == 121 && u16(p.payload, 0) == chair && p.payload[33] == 0) {
            uint8_t tile = 0;
            for (int k = 0; k < 14 && p.payload[17 + k] != 0; ++k) {
                tile = p.payload[17 + k];
            }
            if (p.payload[32] != 0) {
                send(200, 3, {0, 0});
            }
            send(200, 1, {tile});
        }
    }
}
