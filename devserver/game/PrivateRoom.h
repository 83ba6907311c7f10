#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "devserver/game/GameUser.h"
#include "devserver/mahjong/MahjongHand.h"
#include "devserver/store/RoomRecords.h"

// One private room at one table of a game server: four chairs filled by
// the creator, joiners and bots, a fixed number of hands, the ready flow
// between hands, the gang-tou choice before the first hand, the dismissal
// vote, the totals and, at the end, the summary and the stored records.
// The room runs its hands and answers for the bots; every time-out is a
// delayed call on the game clock that checks, when it fires, that nothing
// moved on since it was armed.
namespace devserver::game {

class GameServer;

struct RoomSettings {
    uint32_t number = 0;
    uint16_t table = 0;
    uint32_t creatorId = 0;
    uint8_t roomType = 0;
    uint8_t countIndex = 0;
    uint32_t rules = 0;
    uint32_t hands = 4;
    int64_t cards = 0;
    uint32_t recordId = 0;
    uint64_t randomState = 0;  // the room's 48-bit generator state
};

class PrivateRoom final : public mahjong::HandTable {
public:
    PrivateRoom(GameServer& server, const RoomSettings& settings);
    ~PrivateRoom() override;

    uint32_t number() const { return m_kSettings.number; }
    uint16_t table() const { return m_kSettings.table; }
    bool ended() const { return m_eState == State::Ended; }
    bool full() const;
    bool hasHumans() const;
    // Before the first hand, or after the last: seats may be left freely.
    bool between() const;

    // Seats the user at the next free chair; false when the room is full or over.
    bool seat(GameUser& user);
    // Bots take the chairs still empty.
    void fillWithBots();
    void onGameOption(GameUser& user);
    void onReady(GameUser& user);
    // False when the seat may not be left now (a room in play).
    bool onStandUp(GameUser& user);
    void onDismiss(GameUser& user, bool agree);
    // A game message of the table; false when it is malformed.
    bool onGameMessage(GameUser& user, uint16_t sub, std::span<const uint8_t> payload);
    void onVoice(GameUser& user, std::span<const uint8_t> payload);
    void onOffline(GameUser& user);
    void onOnline(GameUser& user);
    // The status a player gets back when it logs on again.
    uint8_t onlineStatus(const GameUser& user) const;
    // The hand in play; null between hands.
    const mahjong::MahjongHand* hand() const { return m_pHand.get(); }
    // The users at the table, by chair (null for an empty chair).
    GameUser* at(int chair) const;

    void toChair(int chair, uint16_t sub, std::vector<uint8_t> bytes) override;

private:
    enum class State { Filling, Readying, ChoosingGangTou, Playing, Ended };

    void toHumans(uint16_t main, uint16_t sub, std::span<const uint8_t> payload,
                  const GameUser* except = nullptr);
    void leaveChair(GameUser& user);
    void setStatusAll(uint8_t status);
    void askReady();
    void checkAllReady();
    void startGangTou();
    void chooseGangTou(int chair, int value);
    void startHand();
    void afterMove();
    void moveFor(int chair, bool timedOut);
    void handEnded();
    void endRoom();
    void sendRoomInfo(GameUser* only = nullptr);
    void sendRoomInfoEx(GameUser* only = nullptr);
    void sendScene(GameUser& user);
    void sendVote();
    void voteOf(int chair, bool agree);
    std::vector<uint8_t> endInfo() const;
    void later(std::chrono::milliseconds delay, void (PrivateRoom::*step)(uint64_t, int), int argument);
    void botStep(uint64_t generation, int chair);
    void timeoutStep(uint64_t generation, int chair);
    void readyStep(uint64_t generation, int chair);
    void gangTouStep(uint64_t generation, int chair);
    void voteStep(uint64_t generation, int chair);
    void botsStep(uint64_t generation, int chair);
    void recordHand();

    GameServer& m_rServer;
    RoomSettings m_kSettings;
    State m_eState = State::Filling;
    std::array<uint32_t, mahjong::kChairs> m_aUsers{};  // 0: empty
    std::array<bool, mahjong::kChairs> m_aReady{};
    mahjong::Rand48 m_kRandom;
    std::unique_ptr<mahjong::MahjongHand> m_pHand;
    int m_nBanker = 0;
    uint32_t m_uPlayed = 0;  // hands finished
    std::array<int64_t, mahjong::kChairs> m_aTotals{};
    std::vector<std::array<int64_t, mahjong::kChairs>> m_kHandScores;
    std::vector<uint32_t> m_kStartTimes;
    std::vector<GameRecord> m_kGames;
    std::vector<std::string> m_kListA;  // per hand: hand_wall-left_banker
    std::vector<std::string> m_kListB;  // per hand: provider_winner
    std::array<int, mahjong::kChairs> m_aGangTou{1, 1, 1, 1};
    std::array<bool, mahjong::kChairs> m_aGangTouChosen{};
    // The dismissal vote: 0 not voted, 1 agrees, 2 refuses; none while m_bVoting is false.
    bool m_bVoting = false;
    std::array<uint8_t, mahjong::kChairs> m_aVotes{};
    uint64_t m_uGeneration = 0;  // moves on with every change a pending time-out must notice
    uint64_t m_uVoteGeneration = 0;
    std::shared_ptr<PrivateRoom*> m_pAlive;  // delayed calls hold it weakly
};

}  // namespace devserver::game
