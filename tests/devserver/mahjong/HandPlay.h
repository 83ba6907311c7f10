#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "devserver/mahjong/Bot.h"
#include "devserver/mahjong/MahjongHand.h"

// Records what a hand sends to each chair, and plays a hand with bots in
// every chair until it ends.
struct SentMessage {
    int chair;
    uint16_t sub;
    std::vector<uint8_t> bytes;
};

class RecordingTable final : public devserver::mahjong::HandTable {
public:
    void toChair(int chair, uint16_t sub, std::vector<uint8_t> bytes) override {
        sent.push_back({chair, sub, std::move(bytes)});
    }
    std::vector<SentMessage> to(int chair) const {
        std::vector<SentMessage> out;
        for (const SentMessage& m : sent) {
            if (m.chair == chair) {
                out.push_back(m);
            }
        }
        return out;
    }
    std::vector<SentMessage> sent;
};

// Bot moves until the hand ends; false when a bot's move was refused or the
// hand did not end within a bound.
inline bool playWithBots(devserver::mahjong::MahjongHand& hand) {
    using namespace devserver::mahjong;
    for (int moves = 0; moves < 2000 && hand.phase() != HandPhase::Ended; ++moves) {
        bool moved = false;
        for (int chair = 0; chair < kChairs && hand.phase() != HandPhase::Ended; ++chair) {
            BotMove move = Bot::choose(hand, chair);
            if (move.kind == BotMove::Discard) {
                if (!hand.discard(chair, move.tile)) {
                    return false;
                }
                moved = true;
            } else if (move.kind == BotMove::Operate) {
                if (!hand.operate(chair, move.code, move.tile)) {
                    return false;
                }
                moved = true;
            }
        }
        if (!moved) {
            return false;
        }
    }
    return hand.phase() == HandPhase::Ended;
}
