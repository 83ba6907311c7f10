/*
 * Takes one table from empty chairs to stored records. A full table asks for readies, the first
 * complete round leads to the gang-tou choice, and startHand then opens play; handEnded goes back
 * to the ready round or on to endRoom. Player messages, bot turns and time-outs all act on the
 * same m_pHand, and afterMove has to follow each accepted move, because it arms the next turn or
 * closes the hand. Raising m_uGeneration or m_uVoteGeneration makes the delayed calls that compare
 * it stale. Chairs store user ids, which at() turns into users on each use.
 */
#include "devserver/game/PrivateRoom.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "devserver/game/GameServer.h"
#include "devserver/game/GameWire.h"
#include "devserver/mahjong/Bot.h"
#include "devserver/support/ByteWriter.h"
#include "devserver/support/DevLog.h"

namespace devserver::game {

using namespace mahjong;

namespace {

// Views the object's own bytes without copying, so the value must outlive the span and T must be a
// plain struct laid out as it goes on the wire.
template <typename T>
std::span<const uint8_t> spanOf(const T& value) {
    return {reinterpret_cast<const uint8_t*>(&value), sizeof(T)};
}

// The bar goes before every item but the first, so "3" and "5" give "3|5" and an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : "|") + items[i];
    }
    return text;
}

// A weave's tiles as the records list them.
void appendWeave(std::vector<std::string>& out, const CMD_WeaveItem& weave) {
    Tile c = weave.cbCenterCard;
    // The center card is the lowest tile of a kChiLeft run, the middle of kChiCenter and the
    // highest of kChiRight: a center of 5 lists 5 6 7, 4 5 6 or 3 4 5.
    switch (weave.cbWeaveKind) {
        case kChiLeft:
            for (Tile t : {c, Tile(c + 1), Tile(c + 2)}) {
                out.push_back(std::to_string(t));
            }
            break;
        case kChiCenter:
            for (Tile t : {Tile(c - 1), c, Tile(c + 1)}) {
                out.push_back(std::to_string(t));
            }
            break;
        case kChiRight:
            for (Tile t : {Tile(c - 2), Tile(c - 1), c}) {
                out.push_back(std::to_string(t));
            }
            break;
        // Anything that is not a run is one tile repeated, four times for kGang and three times
        // otherwise.
        default:
            for (int k = 0; k < (weave.cbWeaveKind == kGang ? 4 : 3); ++k) {
                out.push_back(std::to_string(c));
            }
    }
}

}  // namespace

// m_pAlive is a heap cell holding this room's address. Delayed calls keep only weak pointers to
// it, so they find it expired once the room is destroyed.
PrivateRoom::PrivateRoom(GameServer& server, const RoomSettings& settings)
    : m_rServer(server),
      m_kSettings(settings),
      m_kRandom(settings.randomState),
      m_pAlive(std::make_shared<PrivateRoom*>(this)) {}

// Users still seated would be left with a pointer to a dead room, so it is cleared here. Bots were
// added for this table and leave the server with it.
PrivateRoom::~PrivateRoom() {
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user != nullptr) {
            user->room = nullptr;
            if (user->bot) {
                m_rServer.removeBot(user->userId);
            }
        }
    }
}

// Id 0 marks an empty chair and gives null without asking the server.
GameUser* PrivateRoom::at(int chair) const {
    return m_aUsers[chair] == 0 ? nullptr : m_rServer.user(m_aUsers[chair]);
}

bool PrivateRoom::full() const {
    return std::all_of(m_aUsers.begin(), m_aUsers.end(), [](uint32_t id) { return id != 0; });
}

// The connection is not tested, so an offline player who still holds a chair keeps the room
// counted as having humans.
bool PrivateRoom::hasHumans() const {
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user != nullptr && !user->bot) {
            return true;
        }
    }
    return false;
}

bool PrivateRoom::between() const {
    // Readying also occurs between later hands, so m_uPlayed tells the first ready round from
    // those. The gang-tou choice already counts as play, even with no hand finished.
    return m_eState == State::Ended ||
           (m_uPlayed == 0 && (m_eState == State::Filling || m_eState == State::Readying));
}

// Arms a step to run after the delay with the generation as it is now; the step itself decides
// whether that number still matters.
void PrivateRoom::later(std::chrono::milliseconds delay, void (PrivateRoom::*step)(uint64_t, int),
                        int argument) {
    std::weak_ptr<PrivateRoom*> alive = m_pAlive;
    // Votes have their own counter because play goes on during a vote: each move raises
    // m_uGeneration, which would otherwise cancel the vote's time-outs.
    uint64_t generation = step == &PrivateRoom::voteStep ? m_uVoteGeneration : m_uGeneration;
    m_rServer.clock().after(delay, [alive, step, generation, argument] {
        if (std::shared_ptr<PrivateRoom*> room = alive.lock()) {
            ((*room)->*step)(generation, argument);
        }
    });
}

// This is the hand's way out to the players, through HandTable. Messages for bots or empty chairs
// are dropped, so callers can loop over all chairs.
void PrivateRoom::toChair(int chair, uint16_t sub, std::vector<uint8_t> bytes) {
    if (GameUser* user = at(chair); user != nullptr && !user->bot) {
        m_rServer.send(*user, kMainGame, sub, bytes);
    }
}

// Sends to each seated human but the one given as except; null leaves nobody out.
void PrivateRoom::toHumans(uint16_t main, uint16_t sub, std::span<const uint8_t> payload,
                           const GameUser* except) {
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user != nullptr && !user->bot && user != except) {
            m_rServer.send(*user, main, sub, payload);
        }
    }
}

// ---- Seats ----------------------------------------------------------------

bool PrivateRoom::seat(GameUser& user) {
    if (m_eState != State::Filling) {
        return false;
    }
    // The lowest free chair is taken, so with chairs 0 and 2 occupied the next user gets chair 1.
    auto free = std::find(m_aUsers.begin(), m_aUsers.end(), 0u);
    if (free == m_aUsers.end()) {
        return false;
    }
    int chair = static_cast<int>(free - m_aUsers.begin());
    m_aUsers[chair] = user.userId;
    user.room = this;
    m_rServer.setStatus(user, m_kSettings.table, static_cast<uint16_t>(chair), kStatusSeated);
    // Only mates who have already sent their game option are told now. The others get the whole
    // table from onGameOption when they send it.
    for (int other = 0; other < kChairs; ++other) {
        if (GameUser* mate = at(other); mate != nullptr && mate != &user && !mate->bot && mate->gameOption) {
            m_rServer.sendUserEnter(*mate, user);
        }
    }
    log("room %u: user %u sits at chair %d", number(), user.userId, chair);
    // The state must change before askReady, since checkAllReady does nothing in Filling.
    if (full()) {
        m_eState = State::Readying;
        askReady();
    }
    return true;
}

// Seating the last bot moves the state on to Readying, which ends the loop. If no bot can be made,
// the room stays in Filling with its empty chairs.
void PrivateRoom::fillWithBots() {
    while (m_eState == State::Filling && !full()) {
        GameUser* bot = m_rServer.addBot();
        if (bot == nullptr) {
            log("room %u: no bot account could be made", number());
            return;
        }
        seat(*bot);
    }
}

// The generation is ignored because fillWithBots checks the state itself: a late call on a full or
// started table does nothing.
void PrivateRoom::botsStep(uint64_t, int) {
    fillWithBots();
}

void PrivateRoom::leaveChair(GameUser& user) {
    // Copied first, because setStatus is about to be given 0xFFFF as the user's chair and the old
    // number is needed to clear the seat.
    int chair = user.chair;
    m_rServer.setStatus(user, 0xFFFF, 0xFFFF, kStatusFree);
    if (chair >= 0 && chair < kChairs && m_aUsers[chair] == user.userId) {
        m_aUsers[chair] = 0;
        m_aReady[chair] = false;
    }
    user.room = nullptr;
    // A gap in the table reopens it for joiners. The other players' ready flags stay set, so they
    // are not asked again when the chair is refilled.
    if (m_eState == State::Readying) {
        m_eState = State::Filling;
        ++m_uGeneration;
    }
}

// Refused during a hand, the gang-tou choice and later ready rounds. When the last human leaves
// before the first hand, the room ends at once, as bots do not play alone.
bool PrivateRoom::onStandUp(GameUser& user) {
    if (!between()) {
        return false;
    }
    leaveChair(user);
    if (!hasHumans()) {
        if (m_eState != State::Ended) {
            endRoom();
        }
        m_rServer.roomOver(*this);
    } else if (m_eState == State::Filling) {
        // The chair left empty goes to a bot unless somebody joins first.
        later(m_rServer.options().botDelay, &PrivateRoom::botsStep, 0);
    }
    return true;
}

void PrivateRoom::onOffline(GameUser& user) {
    // After the end a lost connection counts as standing up. Before it, the player keeps the chair
    // and is only shown as offline, so the game can be resumed.
    if (m_eState == State::Ended) {
        onStandUp(user);
        return;
    }
    m_rServer.setStatus(user, user.table, user.chair, kStatusOffline);
}

// Outside play the ready flag is looked up by user.chair, so the user must be seated here.
uint8_t PrivateRoom::onlineStatus(const GameUser& user) const {
    bool playing = m_eState == State::Playing || m_eState == State::ChoosingGangTou;
    return playing ? kStatusPlaying : m_aReady[user.chair] ? kStatusReady : kStatusSeated;
}

void PrivateRoom::onOnline(GameUser& user) {
    m_rServer.setStatus(user, user.table, user.chair, onlineStatus(user));
}

void PrivateRoom::setStatusAll(uint8_t status) {
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user != nullptr) {
            // A human without a connection stays marked offline whatever status the table moves
            // to; onOnline restores the right one.
            bool offline = !user->bot && user->connection == nullptr;
            m_rServer.setStatus(*user, user->table, user->chair, offline ? kStatusOffline : status);
        }
    }
}

// ---- Game option and room information ---------------------------------------

void PrivateRoom::onGameOption(GameUser& user) {
    // From here on seat() announces newcomers to this user. Those already seated are sent below,
    // the user's own entry first, then the scene and the room information.
    user.gameOption = true;
    m_rServer.sendUserEnter(user, user);
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* other = at(chair); other != nullptr && other != &user) {
            m_rServer.sendUserEnter(user, *other);
        }
    }
    sendScene(user);
    sendRoomInfo(&user);
    sendRoomInfoEx(&user);
}

void PrivateRoom::sendScene(GameUser& user) {
    CMD_GF_GameStatus status{};
    // The status goes out first because it tells which scene follows: a hand snapshot, the
    // gang-tou choices or an empty payload.
    status.cbGameStatus = m_eState == State::Playing && m_pHand ? kGamePlaying
                          : m_eState == State::ChoosingGangTou  ? kGameGangTou
                                                                : kGameFree;
    m_rServer.send(user, kMainFrame, kSubGameStatus, spanOf(status));
    if (status.cbGameStatus == kGamePlaying) {
        CMD_S_StatusPlay scene = m_pHand->snapshot(user.chair, m_aTotals);
        m_rServer.send(user, kMainFrame, kSubGameScene, spanOf(scene));
    } else if (status.cbGameStatus == kGameGangTou) {
        CMD_S_StatusGangTou scene{};
        for (int chair = 0; chair < kChairs; ++chair) {
            // m_aGangTou starts at 1 for each chair, so a chair that has not chosen is sent as 0
            // rather than as its default.
            scene.cbValue[chair] = static_cast<uint8_t>(m_aGangTouChosen[chair] ? m_aGangTou[chair] : 0);
            scene.cbChosen[chair] = m_aGangTouChosen[chair] ? 1 : 0;
        }
        m_rServer.send(user, kMainFrame, kSubGameScene, spanOf(scene));
    } else {
        m_rServer.send(user, kMainFrame, kSubGameScene, {});
    }
}

void PrivateRoom::sendRoomInfo(GameUser* only) {
    ByteWriter info;
    // startHand records the start time before it sends this, so the room already reads as started
    // during its first hand.
    bool started = m_uPlayed > 0 || !m_kStartTimes.empty();
    info.u8(m_kSettings.roomType).u8(m_kSettings.countIndex).u32(m_kSettings.rules).u8(started ? 1 : 0);
    info.u32(static_cast<uint32_t>(m_kStartTimes.size())).u32(m_kSettings.number).u32(m_kSettings.creatorId);
    info.u32(m_kSettings.hands).u32(kChairs);
    for (int64_t total : m_aTotals) {
        // Totals are cut to 32 bits and keep their sign as two's complement: -5 goes out as
        // 4294967291.
        info.u32(static_cast<uint32_t>(static_cast<int32_t>(total)));
    }
    if (only != nullptr) {
        m_rServer.send(*only, kMainPrivate, kSubRoomInfo, info.bytes());
    } else {
        toHumans(kMainPrivate, kSubRoomInfo, info.bytes());
    }
}

void PrivateRoom::sendRoomInfoEx(GameUser* only) {
    CMD_GF_Private_Room_InfoEx ex{};
    ex.dwRecordID = m_kSettings.recordId;
    // The message has room for 16 start times. Unused entries stay zero and later hands are left
    // out.
    for (size_t i = 0; i < m_kStartTimes.size() && i < 16; ++i) {
        ex.dwGameTimes[i] = m_kStartTimes[i];
    }
    ex.dwCreateUserID = m_kSettings.creatorId;
    if (only != nullptr) {
        m_rServer.send(*only, kMainPrivate, kSubRoomInfoEx, spanOf(ex));
    } else {
        toHumans(kMainPrivate, kSubRoomInfoEx, spanOf(ex));
    }
}

// ---- Ready and gang-tou -----------------------------------------------------

void PrivateRoom::askReady() {
    for (int chair = 0; chair < kChairs; ++chair) {
        GameUser* user = at(chair);
        // Players already ready are skipped, so a repeated call reminds just those still missing.
        if (user == nullptr || m_aReady[chair]) {
            continue;
        }
        if (user->bot) {
            m_aReady[chair] = true;
            m_rServer.setStatus(*user, user->table, user->chair, kStatusReady);
        } else {
            m_rServer.send(*user, kMainFrame, kSubUserReady, {});
        }
    }
    // A turnTimeout of zero turns the reminders off. The count of finished hands goes along as the
    // argument so that readyStep can tell an old round.
    if (m_rServer.options().turnTimeout.count() > 0) {
        later(m_rServer.options().turnTimeout, &PrivateRoom::readyStep, static_cast<int>(m_uPlayed));
    }
    checkAllReady();
}

// Asks again instead of readying the player, and askReady arms the next reminder. A call armed
// after hand 2 carries 2 and is dropped once m_uPlayed is 3.
void PrivateRoom::readyStep(uint64_t, int played) {
    if (m_eState == State::Readying && static_cast<uint32_t>(played) == m_uPlayed) {
        askReady();
    }
}

// A player may get ready while chairs are still empty; the flag is kept and counts once the table
// is full.
void PrivateRoom::onReady(GameUser& user) {
    if (m_eState != State::Readying && m_eState != State::Filling) {
        return;
    }
    if (!m_aReady[user.chair]) {
        m_aReady[user.chair] = true;
        m_rServer.setStatus(user, user.table, user.chair, kStatusReady);
    }
    checkAllReady();
}

void PrivateRoom::checkAllReady() {
    if (m_eState != State::Readying || !full() ||
        !std::all_of(m_aReady.begin(), m_aReady.end(), [](bool ready) { return ready; })) {
        return;
    }
    // No finished hand and no start time means that nothing has been dealt yet, the one moment for
    // the gang-tou choice. Later rounds go straight to the next hand.
    if (m_uPlayed == 0 && m_kStartTimes.empty()) {
        startGangTou();
    } else {
        startHand();
    }
}

void PrivateRoom::startGangTou() {
    m_eState = State::ChoosingGangTou;
    // Raised before the timers below are armed, so that they carry the new number and stay valid.
    ++m_uGeneration;
    setStatusAll(kStatusPlaying);
    uint8_t zero = 0;
    for (int chair = 0; chair < kChairs; ++chair) {
        toChair(chair, kSubBanGangTou, {zero});
    }
    for (int chair = 0; chair < kChairs; ++chair) {
        if (at(chair)->bot) {
            // Bots choose at once, from 1 to 3, after every human has been asked; humans get a
            // time-out each.
            chooseGangTou(chair, static_cast<int>(m_kRandom.below(3)) + 1);
        } else {
            later(m_rServer.options().gangTouTimeout, &PrivateRoom::gangTouStep, chair);
        }
    }
}

void PrivateRoom::gangTouStep(uint64_t generation, int chair) {
    if (generation == m_uGeneration && m_eState == State::ChoosingGangTou) {
        chooseGangTou(chair, 1);
    }
}

// A chair's first choice stands. A value outside 1 to 3 becomes 1, so 7 is stored as 1. The last
// chair to choose sends all results, in chair order, and starts the hand.
void PrivateRoom::chooseGangTou(int chair, int value) {
    if (m_eState != State::ChoosingGangTou || m_aGangTouChosen[chair]) {
        return;
    }
    m_aGangTou[chair] = value >= 1 && value <= 3 ? value : 1;
    m_aGangTouChosen[chair] = true;
    if (!std::all_of(m_aGangTouChosen.begin(), m_aGangTouChosen.end(), [](bool chosen) { return chosen; })) {
        return;
    }
    std::vector<uint8_t> values;
    for (int v : m_aGangTou) {
        values.push_back(static_cast<uint8_t>(v));
    }
    for (int c = 0; c < kChairs; ++c) {
        toChair(c, kSubChooseResult, values);
    }
    startHand();
}

// ---- Hands ------------------------------------------------------------------

void PrivateRoom::startHand() {
    m_eState = State::Playing;
    ++m_uGeneration;
    setStatusAll(kStatusPlaying);
    uint32_t startTime = m_rServer.seconds().next();
    // Stored before the room information goes out, since both messages are built from this list.
    // recordHand also takes the hand's game time from its last entry.
    m_kStartTimes.push_back(startTime);
    sendRoomInfo();
    sendRoomInfoEx();
    std::vector<uint8_t> time(4);
    std::memcpy(time.data(), &startTime, 4);
    for (int chair = 0; chair < kChairs; ++chair) {
        toChair(chair, kSubStartTime, time);
    }
    HandSetup setup;
    setup.banker = m_nBanker;
    // The bit worth 2 switches the white substitute off: rules 0, 1 and 4 leave it on, 2 and 3 do
    // not.
    setup.rule.whiteSubstitute = (m_kSettings.rules & 2) == 0;
    setup.gangTou = m_aGangTou;
    m_pHand = std::make_unique<MahjongHand>(m_kRandom, setup, *this);
    m_pHand->start();
    // Called even before anyone has moved, to arm the first turn, or to close the hand if it is
    // already over.
    afterMove();
}

// Raising the generation first drops the time-outs of the previous position. Several chairs may
// have to act at once; when one of them moves, those still due are armed again with a full delay.
void PrivateRoom::afterMove() {
    ++m_uGeneration;
    if (m_pHand->phase() == HandPhase::Ended) {
        handEnded();
        return;
    }
    for (int chair = 0; chair < kChairs; ++chair) {
        if (!m_pHand->mustAct(chair)) {
            continue;
        }
        if (at(chair)->bot) {
            later(m_rServer.options().botThink, &PrivateRoom::botStep, chair);
        } else if (m_rServer.options().turnTimeout.count() > 0) {
            later(m_rServer.options().turnTimeout, &PrivateRoom::timeoutStep, chair);
        }
    }
}

void PrivateRoom::botStep(uint64_t generation, int chair) {
    if (generation == m_uGeneration && m_eState == State::Playing && m_pHand) {
        moveFor(chair, false);
    }
}

void PrivateRoom::timeoutStep(uint64_t generation, int chair) {
    if (generation == m_uGeneration && m_eState == State::Playing && m_pHand) {
        log("room %u: chair %d timed out", number(), chair);
        moveFor(chair, true);
    }
}

// Plays for a bot or a silent player. mustAct is checked first, so a chair with nothing to do is
// left alone.
void PrivateRoom::moveFor(int chair, bool timedOut) {
    MahjongHand& hand = *m_pHand;
    if (!hand.mustAct(chair)) {
        return;
    }
    bool moved = false;
    if (timedOut) {
        // A silent player passes every offer and lets the drawn tile go.
        if (hand.phase() == HandPhase::Claims) {
            moved = hand.operate(chair, 0, 0);
        } else {
            // An offer in the player's own turn is passed before the discard. Its result is not
            // used, because the discard alone decides whether the turn moved on.
            if (hand.offerTo(chair) != 0) {
                hand.operate(chair, 0, 0);
            }
            Tile drawn = hand.lastDrawn(chair);
            // lastDrawn may be 0, which must be ruled out before indexOf is called, and the tile
            // may no longer be held. In both cases the bot's discard rule picks a tile instead.
            bool held = drawn != 0 && hand.seat(chair).held[indexOf(drawn)] > 0;
            moved = hand.discard(chair, held ? drawn : Bot::discardOf(hand.seat(chair).held, hand.magic()));
        }
    } else {
        BotMove move = Bot::choose(hand, chair);
        moved = move.kind == BotMove::Discard   ? hand.discard(chair, move.tile)
                : move.kind == BotMove::Operate ? hand.operate(chair, move.code, move.tile)
                                                : false;
    }
    if (moved) {
        afterMove();
    }
}

// False is kept for a wrong size or an unknown sub. A well-formed move that the hand refuses is
// logged and still returns true.
bool PrivateRoom::onGameMessage(GameUser& user, uint16_t sub, std::span<const uint8_t> payload) {
    int chair = user.chair;
    switch (sub) {
        case kSubClientOutCard:
            if (payload.size() != 1) {
                return false;
            }
            if (m_eState == State::Playing && m_pHand && m_pHand->discard(chair, payload[0])) {
                afterMove();
            } else {
                log("room %u: discard of %u by chair %d ignored", number(), payload[0], chair);
            }
            return true;
        case kSubClientOperate:
            if (payload.size() != 2) {
                return false;
            }
            if (m_eState == State::Playing && m_pHand && m_pHand->operate(chair, payload[0], payload[1])) {
                afterMove();
            } else {
                log("room %u: operation %u/%u by chair %d ignored", number(), payload[0], payload[1], chair);
            }
            return true;
        case kSubClientSmallWin:
            if (payload.size() != 2) {
                return false;
            }
            log("room %u: small win asked by chair %d, not a rule here", number(), chair);
            return true;
        case kSubClientGangTou:
            if (payload.size() != 1) {
                return false;
            }
            // State and range are checked in chooseGangTou, so a late or repeated choice is
            // dropped without a log line.
            chooseGangTou(chair, payload[0]);
            return true;
        default:
            return false;
    }
}

// Must run before m_uPlayed is raised and the hand is reset: it numbers the hand m_uPlayed + 1 and
// reads tiles, wall and banker from m_pHand.
void PrivateRoom::recordHand() {
    const HandResult& result = m_pHand->result();
    GameRecord game;
    game.recordId = m_kSettings.recordId;
    game.gameTime = m_kStartTimes.back();
    game.replayKey = game.gameTime;
    game.secondValue = m_uPlayed + 1;
    game.thirdValue = m_kSettings.number;
    std::vector<std::string> rights;
    for (int chair = 0; chair < kChairs; ++chair) {
        std::vector<std::string> tiles;
        const HandSeat& seat = m_pHand->seat(chair);
        for (const CMD_WeaveItem& weave : seat.weaves) {
            appendWeave(tiles, weave);
        }
        // Held tiles follow the weaves in index order, each repeated by its count, so a count of 2
        // lists the tile twice.
        for (int i = 0; i < kIndexCount; ++i) {
            for (int k = 0; k < seat.held[i]; ++k) {
                tiles.push_back(std::to_string(tileOf(i)));
            }
        }
        game.hands[chair] = joined(tiles);
        rights.push_back(std::to_string(result.rights[chair]));
    }
    // The winner's flowers go last, after one entry of rights for each chair.
    rights.push_back(std::to_string(result.winnerFlowers));
    game.rightsAndFlowers = joined(rights);
    // Per-game lists: A is hand_wall-left_banker, B is provider_winner (65535 for none).
    m_kListA.push_back(std::to_string(m_uPlayed + 1) + "_" + std::to_string(m_pHand->wallLeft()) + "_" +
                       std::to_string(m_pHand->banker()));
    int provider = result.provider < 0 ? 65535 : result.provider;
    int winner = result.winner < 0 ? 65535 : result.winner;
    m_kListB.push_back(std::to_string(provider) + "_" + std::to_string(winner));
    // perGameA and perGameB stay unset here, because they hold the lists of all hands and are
    // filled in by endRoom.
    m_kGames.push_back(game);
}

void PrivateRoom::handEnded() {
    const HandResult& result = m_pHand->result();
    // The result comes from the hand, so everything taken from it, down to the choice of banker,
    // has to happen before m_pHand is reset.
    std::array<int64_t, kChairs> scores = result.scores;
    for (int chair = 0; chair < kChairs; ++chair) {
        m_aTotals[chair] += scores[chair];
    }
    m_kHandScores.push_back(scores);
    recordHand();
    ++m_uPlayed;
    if (result.drawn || result.winner == m_nBanker) {
        // The banker keeps the deal.
    } else {
        // The deal passes on only when a hand was won by somebody other than the banker.
        m_nBanker = nextChair(m_nBanker);
    }
    m_pHand.reset();
    m_aReady.fill(false);
    setStatusAll(kStatusSeated);
    sendRoomInfo();
    if (m_uPlayed >= m_kSettings.hands) {
        endRoom();
        return;
    }
    m_eState = State::Readying;
    // Bots are ready at once. Humans are not asked here; the first request comes from readyStep
    // after turnTimeout, if one is set.
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user->bot) {
            m_aReady[chair] = true;
            m_rServer.setStatus(*user, user->table, user->chair, kStatusReady);
        }
    }
    if (m_rServer.options().turnTimeout.count() > 0) {
        later(m_rServer.options().turnTimeout, &PrivateRoom::readyStep, static_cast<int>(m_uPlayed));
    }
    checkAllReady();
}

std::vector<uint8_t> PrivateRoom::endInfo() const {
    ByteWriter end;
    end.u32(kChairs);
    for (int64_t total : m_aTotals) {
        // Each finished hand adds 100000 to the total: after 4 hands, a total of -250 is sent as
        // 399750.
        end.i64(static_cast<int64_t>(m_uPlayed) * 100000 + total);
    }
    // The count of the scores that follow: 4 chairs with 16 hands each, chair by chair, with zeros
    // for hands not played.
    end.u32(64);
    for (int chair = 0; chair < kChairs; ++chair) {
        for (size_t hand = 0; hand < 16; ++hand) {
            end.i64(hand < m_kHandScores.size() ? m_kHandScores[hand][chair] : 0);
        }
    }
    return end.take();
}

// Reached after the last hand, by dismissal or when the last human leaves early. The state,
// generation and vote flag change first, so no pending time-out can act on the ended room.
void PrivateRoom::endRoom() {
    m_eState = State::Ended;
    ++m_uGeneration;
    m_bVoting = false;
    m_pHand.reset();
    toHumans(kMainPrivate, kSubRoomEnd, endInfo());
    // Only finished hands count: a room dismissed during its first hand is refunded and leaves no
    // records.
    if (m_uPlayed == 0) {
        m_rServer.ledger().refund(number());
    } else {
        RoomRecord room;
        room.recordId = m_kSettings.recordId;
        room.creatorId = m_kSettings.creatorId;
        room.roomNumber = m_kSettings.number;
        for (int chair = 0; chair < kChairs; ++chair) {
            GameUser* user = at(chair);
            room.nicknames[chair] = user != nullptr ? user->nickname : "";
            room.userIds[chair] = user != nullptr ? user->userId : 0;
            std::vector<std::string> scores;
            for (const auto& hand : m_kHandScores) {
                scores.push_back(std::to_string(hand[chair]));
            }
            room.scores[chair] = joined(scores);
        }
        std::vector<std::string> times;
        // A hand broken off by a dismissal has a start time but no result. With 2 hands finished
        // and a third cut short, 3 times are stored and the first 2 are listed.
        for (uint32_t i = 0; i < m_uPlayed; ++i) {
            times.push_back(std::to_string(m_kStartTimes[i]));
        }
        room.gameTimes = joined(times);
        // The record id doubles as the room's date: it is read as seconds since 1970 and split
        // into local time.
        time_t when = static_cast<time_t>(m_kSettings.recordId);
        struct tm local {};
        localtime_r(&when, &local);
        // struct tm counts years from 1900 and months from 0, so 125 and 0 become 2025 and 1. The
        // weekday stands before the day of the month.
        room.date = {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                     static_cast<uint16_t>(local.tm_wday),        static_cast<uint16_t>(local.tm_mday),
                     static_cast<uint16_t>(local.tm_hour),        static_cast<uint16_t>(local.tm_min),
                     static_cast<uint16_t>(local.tm_sec),         0};
        // Every game record gets the full lists of the room, complete only now that no more hands
        // follow.
        for (GameRecord& game : m_kGames) {
            game.perGameA = joined(m_kListA);
            game.perGameB = joined(m_kListB);
        }
        // A failure to store is only logged; the room still ends for its players.
        if (!m_rServer.ledger().close(number(), room, m_kGames)) {
            log("room %u: the records could not be stored; the room stays open for a refund", number());
        }
    }
    log("room %u ended after %u hands", number(), m_uPlayed);
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user != nullptr) {
            m_rServer.seatRegistryLeave(*user);
        }
    }
    // Players already disconnected are taken off their chairs here. Connected ones stay seated in
    // the ended room until they stand up or drop out.
    for (int chair = 0; chair < kChairs; ++chair) {
        if (GameUser* user = at(chair); user != nullptr && !user->bot && user->connection == nullptr) {
            leaveChair(*user);
        }
    }
    if (!hasHumans()) {
        m_rServer.roomOver(*this);
    }
}

// ---- Dismissal --------------------------------------------------------------

void PrivateRoom::onDismiss(GameUser& user, bool agree) {
    if (m_eState == State::Ended) {
        return;
    }
    // Before the first hand there is no vote: the creator alone can end the room. The gang-tou
    // choice is already past this point and needs a vote.
    if (m_uPlayed == 0 && (m_eState == State::Filling || m_eState == State::Readying)) {
        if (agree && user.userId == m_kSettings.creatorId) {
            log("room %u: dismissed by its creator before the first hand", number());
            endRoom();
        } else {
            log("room %u: dismissal by user %u before the first hand ignored", number(), user.userId);
        }
        return;
    }
    if (!m_bVoting) {
        if (!agree) {
            return;
        }
        m_bVoting = true;
        // Makes time-outs left from an earlier vote stale, so they cannot answer in this one.
        ++m_uVoteGeneration;
        m_aVotes.fill(0);
        m_aVotes[user.chair] = 1;
        for (int chair = 0; chair < kChairs; ++chair) {
            GameUser* seated = at(chair);
            if (seated->bot) {
                // Bots agree at once, and the asker's vote is set before the loop, so only the
                // other humans get a time-out.
                m_aVotes[chair] = 1;
            } else if (m_aVotes[chair] == 0) {
                later(m_rServer.options().voteTimeout, &PrivateRoom::voteStep, chair);
            }
        }
        sendVote();
        // The asker's vote is already 1, so this just checks for a full agreement: one human with
        // three bots ends the room immediately.
        voteOf(user.chair, true);
        return;
    }
    voteOf(user.chair, agree);
}

// Silence counts as agreement. A player who has voted in the meantime is left alone.
void PrivateRoom::voteStep(uint64_t generation, int chair) {
    if (generation == m_uVoteGeneration && m_bVoting && m_aVotes[chair] == 0) {
        voteOf(chair, true);
    }
}

void PrivateRoom::voteOf(int chair, bool agree) {
    if (!m_bVoting) {
        return;
    }
    // One refusal ends the vote, even from a player who agreed earlier. m_bVoting is cleared
    // before sendVote, which then lists the refusal and no agreeing chairs.
    if (!agree) {
        m_aVotes[chair] = 2;
        m_bVoting = false;
        ++m_uVoteGeneration;
        sendVote();
        return;
    }
    if (m_aVotes[chair] == 0) {
        m_aVotes[chair] = 1;
        sendVote();
    }
    if (std::all_of(m_aVotes.begin(), m_aVotes.end(), [](uint8_t vote) { return vote == 1; })) {
        log("room %u: dismissed by all", number());
        endRoom();
    }
}

void PrivateRoom::sendVote() {
    CMD_GF_Private_Dismiss_Info info{};
    for (int chair = 0; chair < kChairs; ++chair) {
        // A vote ended by a refusal shows nobody asking any more.
        if (m_aVotes[chair] == 1 && m_bVoting) {
            // The count doubles as the next free index: votes of 1, 0, 1, 0 give chairs 0 and 2
            // with a count of 2.
            info.dwAgreeChairs[info.dwAgreeCount++] = static_cast<uint32_t>(chair);
        } else if (m_aVotes[chair] == 2) {
            info.dwRefuseChairs[info.dwRefuseCount++] = static_cast<uint32_t>(chair);
        }
    }
    toHumans(kMainPrivate, kSubDismiss, spanOf(info));
}

// ---- Voice ------------------------------------------------------------------

void PrivateRoom::onVoice(GameUser& user, std::span<const uint8_t> payload) {
    uint32_t length = 0;
    // A clip starts with one byte for the chair and four for the length, so anything shorter than
    // 5 bytes has no complete header.
    if (payload.size() < 5) {
        log("room %u: voice clip of %zu bytes dropped", number(), payload.size());
        return;
    }
    std::memcpy(&length, payload.data() + 1, 4);
    // The stated length must match exactly: a payload of 105 bytes has to say 100. The size check
    // above keeps the subtraction from wrapping.
    if (payload.size() - 5 != length) {
        log("room %u: voice clip of %zu bytes says %u, dropped", number(), payload.size() - 5, length);
        return;
    }
    std::vector<uint8_t> clip(payload.begin(), payload.end());
    // The server writes the sender's chair over the first byte, so the listeners do not depend on
    // what the client put there.
    clip[0] = static_cast<uint8_t>(user.chair);
    toHumans(kMainFrame, kSubVoice, clip, &user);
}

}  // namespace devserver::game
