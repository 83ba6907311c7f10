/*
 * Runs one game server. Packets arrive at onPacket, which checks size and sender and passes them
 * to the logon or the request handlers; these act on a user and its room. m_kUsers owns players
 * and bots, m_kRooms owns the rooms, and users, rooms and connections otherwise refer to each
 * other without owning. A user entry outlives its connection while it has a room, so a new logon
 * resumes the seat. Work left to the clock finds its room again by number.
 */
#include "devserver/game/GameServer.h"

#include <cstring>

#include "devserver/game/GameConnection.h"
#include "devserver/game/GameWire.h"
#include "devserver/mahjong/GameMessages.h"
#include "devserver/support/ByteWriter.h"
#include "devserver/support/DevLog.h"
#include "devserver/support/TextCodec.h"

namespace devserver::game {

namespace {

constexpr uint32_t kFailBadVersion = 2;
constexpr uint32_t kFailBadPassword = 1;
constexpr uint32_t kFailRequest = 1;

// The view points into `value`, so it is good only while that object lives; callers here pass
// local structs straight to send.
template <typename T>
std::span<const uint8_t> spanOf(const T& value) {
    return {reinterpret_cast<const uint8_t*>(&value), sizeof(T)};
}

// The exact size of each fixed request; absent: any size (checked where read).
size_t requestSize(uint16_t main, uint16_t sub) {
    // Main and sub share one key, main in the upper 16 bits: 10/404 becomes 10 × 65536 + 404 =
    // 655764.
    switch (main << 16 | sub) {
        case kMainLogon << 16 | kSubLogonUser:
            return sizeof(CMD_GR_LogonUserID);
        case kMainUser << 16 | kSubSitDown:
            return sizeof(CMD_GR_UserSitDown);
        case kMainUser << 16 | kSubStandUp:
            return sizeof(CMD_GR_UserStandUp);
        case kMainPrivate << 16 | kSubCreatePrivate:
            return sizeof(CMD_GR_Create_Private);
        case kMainPrivate << 16 | kSubJoinPrivate:
            return 4;
        case kMainPrivate << 16 | kSubDismiss:
            return 1;
        case kMainFrame << 16 | kSubGameOption:
            return sizeof(CMD_GF_GameOption);
        default:
            // Voice and game messages end up here, so whoever reads those payloads has to check
            // their length first.
            return 0;
    }
}

}  // namespace

// m_pAlive is the lasting strong reference to a small holder of `this`. Clock callbacks keep a
// weak one, and their lock fails once the server is destroyed.
GameServer::GameServer(uint16_t serverId, GameParts parts, const GameOptions& options, uint64_t randomState)
    : m_uId(serverId),
      m_kParts(parts),
      m_kOptions(options),
      m_kRandom(randomState),
      m_kTablesUsed(kTableCount, false),
      m_pAlive(std::make_shared<GameServer*>(this)) {}

GameServer::~GameServer() {
    m_kRooms.clear();
}

std::unique_ptr<PacketHandler> GameServer::newConnection() {
    return std::make_unique<GameConnection>(*this);
}

void GameServer::list(const std::string& address, uint16_t port) {
    m_kParts.directory.add({m_uId, address, port, "麻将" + std::to_string(m_uId), 0});
}

GameUser* GameServer::user(uint32_t userId) {
    auto found = m_kUsers.find(userId);
    return found == m_kUsers.end() ? nullptr : found->second.get();
}

// Counts afresh, so a replaced connection cannot make the number drift. Bots and dropped players
// have no connection and do not count.
void GameServer::updateOnline() {
    uint32_t online = 0;
    for (const auto& [id, user] : m_kUsers) {
        online += user->connection != nullptr ? 1 : 0;
    }
    m_kParts.directory.setOnlineCount(m_uId, online);
}

// ---- Connections ------------------------------------------------------------

bool GameServer::onPacket(GameConnection& connection, const Packet& packet) {
    // The size check comes first because handlers copy fixed structs without testing again. A join
    // request of 5 bytes fails against the expected 4.
    size_t expected = requestSize(packet.main, packet.sub);
    if (expected != 0 && packet.payload.size() != expected) {
        log("game server %u: request %u/%u of %zu bytes, %zu expected: closing", m_uId, packet.main,
            packet.sub, packet.payload.size(), expected);
        return false;
    }
    if (connection.userId == 0) {
        if (packet.main != kMainLogon || packet.sub != kSubLogonUser) {
            log("game server %u: request %u/%u before the logon: closing", m_uId, packet.main, packet.sub);
            return false;
        }
        return onLogon(connection, packet);
    }
    GameUser* user = this->user(connection.userId);
    if (user == nullptr || user->connection != &connection) {
        return false;
    }
    bool understood = onUserPacket(*user, packet);
    if (!understood) {
        log("game server %u: request %u/%u of %zu bytes from user %u not understood: closing", m_uId,
            packet.main, packet.sub, packet.payload.size(), user->userId);
    }
    return understood;
}

void GameServer::onClosed(GameConnection& connection) {
    GameUser* user = this->user(connection.userId);
    // A connection replaced by a newer logon has had its userId set to 0, so its late close finds
    // no matching user and leaves the new session online.
    if (user == nullptr || user->connection != &connection) {
        return;
    }
    user->connection = nullptr;
    user->gameOption = false;
    log("game server %u: user %u went offline", m_uId, user->userId);
    if (user->room != nullptr) {
        user->room->onOffline(*user);
    }
    // The room is tested again because onOffline may have released the seat. A user still in a
    // room stays in m_kUsers so that a later logon finds the same entry.
    if (user->room == nullptr) {
        forget(*user);
    }
    updateOnline();
}

// Erasing the entry destroys the GameUser, so the caller's reference is dead afterwards. No room
// may still hold the user.
void GameServer::forget(GameUser& user) {
    seatRegistryLeave(user);
    m_kUsers.erase(user.userId);
}

// Checks version and kind, then password, then account, before it touches m_kUsers. An existing
// entry keeps its room and seat, which lets a dropped player return.
bool GameServer::onLogon(GameConnection& connection, const Packet& packet) {
    CMD_GR_LogonUserID logon{};
    std::memcpy(&logon, packet.payload.data(), sizeof logon);
    // The field may be filled to its last byte without a terminator, so strnlen stops at its 33
    // bytes.
    std::string password(logon.szPassword, strnlen(logon.szPassword, sizeof logon.szPassword));
    // Returns true because the request was understood: the refusal itself sends the reason and
    // closes the connection.
    auto refuse = [&](uint32_t code, const char* message) {
        ByteWriter out;
        out.u32(code).cText(toGb2312(message));
        connection.send(kMainLogon, kSubLogonFailure, out.bytes());
        connection.close();
        return true;
    };
    if (logon.dwPlazaVersion != kPlazaVersion || logon.dwGameVersion != kFrameVersion ||
        logon.wKindID != kMahjongKindId) {
        log("game server %u: logon of user %u refused: version %08x/%08x, kind %u", m_uId, logon.dwUserID,
            logon.dwPlazaVersion, logon.dwGameVersion, logon.wKindID);
        return refuse(kFailBadVersion, "游戏版本不符，请更新");
    }
    if (!m_kParts.accounts.passwordMatches(logon.dwUserID, password)) {
        log("game server %u: logon of user %u refused: wrong password", m_uId, logon.dwUserID);
        return refuse(kFailBadPassword, "帐号或密码错误，请重新登录");
    }
    std::optional<Account> account = m_kParts.accounts.find(logon.dwUserID);
    if (!account) {
        return refuse(kFailBadPassword, "帐号不存在");
    }
    GameUser* user = this->user(account->userId);
    if (user == nullptr) {
        auto made = std::make_unique<GameUser>();
        user = made.get();
        m_kUsers[account->userId] = std::move(made);
    } else if (user->connection != nullptr) {
        log("game server %u: user %u logs on again; the older connection goes", m_uId, account->userId);
        // The old connection loses its user id before it is closed. Otherwise onClosed could still
        // match it and forget the very user being filled in here.
        user->connection->userId = 0;
        user->connection->close();
    }
    user->userId = account->userId;
    user->nickname = account->nickname;
    // The logon side keeps sex − 1; the table's voices want 2 for a woman and 0 for a man.
    user->gender = account->gender == 1 ? 2 : 0;
    user->faceId = account->faceId;
    user->memberOrder = account->memberOrder;
    user->headUrl = std::string(logon.szHeadHttp, strnlen(logon.szHeadHttp, sizeof logon.szHeadHttp));
    user->connection = &connection;
    // The new connection has to ask for the game state again; until then send drops game messages.
    user->gameOption = false;
    connection.userId = user->userId;
    log("game server %u: logon of user %u from %s", m_uId, user->userId, connection.peerAddress().c_str());
    // The status is settled before the replies, because the user's own entry carries it. The room
    // hears of the return after them, so what it sends follows the user list.
    if (user->room != nullptr) {
        user->status = user->room->onlineStatus(*user);
    }
    sendLogonReplies(*user);
    if (user->room != nullptr) {
        user->room->onOnline(*user);
    }
    updateOnline();
    return true;
}

void GameServer::sendLogonReplies(GameUser& user) {
    CMD_GR_LogonSuccess success{};
    send(user, kMainLogon, kSubLogonSuccess, spanOf(success));
    send(user, kMainConfig, kSubConfigColumn, {});
    CMD_GR_ConfigServer config{kTableCount, mahjong::kChairs, kPrivateRoomType, 0};
    send(user, kMainConfig, kSubConfigServer, spanOf(config));
    send(user, kMainConfig, kSubConfigProperty, {});
    send(user, kMainConfig, kSubConfigFinish, {});
    send(user, kMainConfig, kSubConfigUserRight, {});
    // The client takes the first user it is told of as itself.
    sendUserEnter(user, user);
    if (user.room != nullptr) {
        for (int chair = 0; chair < mahjong::kChairs; ++chair) {
            if (GameUser* other = user.room->at(chair); other != nullptr && other != &user) {
                sendUserEnter(user, *other);
            }
        }
    }
    send(user, kMainLogon, kSubLogonFinish, {});
    CMD_GR_Private_Info info{};
    info.wKindID = kMahjongKindId;
    info.cbOptionCount = static_cast<uint8_t>(m_kOptions.cards.size());
    // The message has four slots for costs and counts, so the options must hold no more than four
    // entries, with a hand count for each card price.
    for (size_t i = 0; i < m_kOptions.cards.size(); ++i) {
        info.dwCardCost[i] = m_kOptions.cards[i];
        info.dwPlayCount[i] = m_kOptions.hands[i];
    }
    send(user, kMainPrivate, kSubPrivateInfo, spanOf(info));
}

// Drops the message silently when the user is a bot or offline. Messages of other mains pass
// without the game option, so logon replies and room answers get through earlier.
void GameServer::send(GameUser& user, uint16_t main, uint16_t sub, std::span<const uint8_t> payload) {
    if (user.connection == nullptr || (main == mahjong::kMainGame && !user.gameOption)) {
        return;
    }
    user.connection->send(main, sub, payload);
}

void GameServer::sendUserEnter(GameUser& to, const GameUser& who) {
    tagUserInfoHead head{};
    head.dwGameID = who.userId;
    head.dwUserID = who.userId;
    head.wFaceID = who.faceId;
    head.cbGender = who.gender;
    head.cbMemberOrder = who.memberOrder;
    head.wTableID = who.table;
    head.wChairID = who.chair;
    head.cbUserStatus = who.status;
    ByteWriter out;
    out.raw(&head, sizeof head);
    // Length, type and text make up one item, and the length counts a terminating zero: a 6-byte
    // nickname is announced as 7. The cut at 31 bytes keeps the text within 32.
    std::string nickname = toGb2312(who.nickname).substr(0, 31);
    out.u16(static_cast<uint16_t>(nickname.size() + 1)).u16(kItemNickname).cText(nickname);
    if (!who.headUrl.empty()) {
        std::string url = who.headUrl.substr(0, 511);
        out.u16(static_cast<uint16_t>(url.size() + 1)).u16(kItemHeadUrl).cText(url);
    }
    send(to, kMainUser, kSubUserEnter, out.bytes());
}

// Tablemates are found through user.room, so that pointer must be set when this is called, or only
// the user is told.
void GameServer::setStatus(GameUser& user, uint16_t table, uint16_t chair, uint8_t status) {
    user.table = table;
    user.chair = chair;
    user.status = status;
    // A room that ended keeps its players seated for the summary, but no longer on this server.
    if (table != 0xFFFF && (user.room == nullptr || !user.room->ended())) {
        m_kParts.seats.seat(user.userId, m_uId);
    } else {
        m_kParts.seats.leave(user.userId);
    }
    CMD_GR_UserStatus message{user.userId, table, chair, status};
    send(user, kMainUser, kSubUserStatus, spanOf(message));
    if (user.room == nullptr) {
        return;
    }
    // Status messages are not game messages, so send would let them through to a mate without the
    // game option; the loop has to test it itself.
    for (int c = 0; c < mahjong::kChairs; ++c) {
        if (GameUser* mate = user.room->at(c);
            mate != nullptr && mate != &user && !mate->bot && mate->gameOption) {
            send(*mate, kMainUser, kSubUserStatus, spanOf(message));
        }
    }
}

void GameServer::seatRegistryLeave(GameUser& user) {
    m_kParts.seats.leave(user.userId);
}

void GameServer::sendFailure(GameUser& user, uint32_t code, const char* message) {
    ByteWriter out;
    out.u32(code).cText(toGb2312(message));
    send(user, kMainUser, kSubRequestFailure, out.bytes());
}

// ---- Requests of a logged-on user ---------------------------------------------

bool GameServer::onUserPacket(GameUser& user, const Packet& packet) {
    // The result says whether the request was understood, not whether it was granted: a refused
    // move still returns true and keeps the connection.
    std::span<const uint8_t> payload = packet.payload;
    switch (packet.main) {
        case kMainUser:
            if (packet.sub == kSubSitDown) {
                return true;  // the server chooses seats: a room's creation or joining seats the player
            }
            if (packet.sub == kSubStandUp) {
                standUp(user);
                return true;
            }
            return false;
        case kMainPrivate:
            if (packet.sub == kSubCreatePrivate) {
                createRoom(user, payload);
                return true;
            }
            if (packet.sub == kSubJoinPrivate) {
                uint32_t number = 0;
                std::memcpy(&number, payload.data(), 4);
                joinRoom(user, number);
                return true;
            }
            if (packet.sub == kSubDismiss) {
                if (user.room != nullptr) {
                    user.room->onDismiss(user, payload[0] != 0);
                }
                return true;
            }
            return false;
        case kMainFrame:
            return onFrame(user, packet);
        case mahjong::kMainGame:
            // The packet is dropped but counts as understood, so a player whose room has just gone
            // is not disconnected for a late move.
            if (user.room == nullptr || !user.gameOption) {
                log("game server %u: game message %u of user %u outside a table ignored", m_uId, packet.sub,
                    user.userId);
                return true;
            }
            return user.room->onGameMessage(user, packet.sub, payload);
        default:
            return false;
    }
}

bool GameServer::onFrame(GameUser& user, const Packet& packet) {
    switch (packet.sub) {
        case kSubGameOption:
            if (user.room != nullptr) {
                user.room->onGameOption(user);
            } else {
                log("game server %u: game option of user %u without a seat ignored", m_uId, user.userId);
            }
            return true;
        case kSubUserReady:
            if (user.room != nullptr) {
                user.room->onReady(user);
            }
            return true;
        case kSubVoice:
            if (user.room != nullptr) {
                user.room->onVoice(user, packet.payload);
            }
            return true;
        default:
            return false;
    }
}

// The table and room are taken only after the ledger reports success, so a refused request leaves
// neither to give back.
void GameServer::createRoom(GameUser& user, std::span<const uint8_t> payload) {
    CMD_GR_Create_Private request{};
    std::memcpy(&request, payload.data(), sizeof request);
    if (user.room != nullptr) {
        sendFailure(user, kFailRequest, "您已在房间中");
        return;
    }
    // The index counts from 0 and picks both the price and the number of hands below.
    if (request.cbGameCountIndex >= m_kOptions.cards.size()) {
        sendFailure(user, kFailRequest, "局数选择不正确");
        return;
    }
    uint16_t table = 0;
    while (table < kTableCount && m_kTablesUsed[table]) {
        ++table;
    }
    if (table == kTableCount || m_kRooms.size() >= 9000) {
        sendFailure(user, kFailRequest, "服务器房间已满，请稍后再试");
        return;
    }
    uint32_t number;
    // Draws from this server's block of 10000 numbers until one is unused; rooms waiting to be
    // erased still count as used. Below 9000 rooms at least one number in ten is free, so the loop
    // ends soon.
    do {
        number = GameServerDirectory::firstRoomOf(m_uId) + m_kRandom.below(10000);
    } while (m_kRooms.count(number) != 0);
    RoomSettings settings;
    settings.number = number;
    settings.table = table;
    settings.creatorId = user.userId;
    settings.roomType = request.cbRoomType;
    settings.countIndex = request.cbGameCountIndex;
    settings.rules = request.dwRules;
    settings.hands = m_kOptions.hands[request.cbGameCountIndex];
    settings.cards = m_kOptions.cards[request.cbGameCountIndex];
    settings.recordId = m_kParts.seconds.next();
    settings.randomState = uint64_t{m_kRandom.next()} << 17 ^ m_kRandom.next();
    OpenedRoom opened = m_kParts.ledger.open(number, m_uId, user.userId, settings.cards, settings.recordId);
    if (opened.result == OpenResult::TooFewCards) {
        log("game server %u: user %u has too few cards for a room of %u hands", m_uId, user.userId,
            settings.hands);
        sendFailure(user, kFailRequest, "房卡不足，无法创建房间");
        return;
    }
    if (opened.result != OpenResult::Opened) {
        sendFailure(user, kFailRequest, "服务器忙，请稍后再试");
        return;
    }
    log("game server %u: user %u opened room %u (%u hands, %lld cards)", m_uId, user.userId, number,
        settings.hands, static_cast<long long>(settings.cards));
    m_kTablesUsed[table] = true;
    auto room = std::make_unique<PrivateRoom>(*this, settings);
    PrivateRoom& created = *room;
    m_kRooms[number] = std::move(room);
    CMD_GR_Create_Private_Sucess done{number, static_cast<uint32_t>(settings.cards),
                                      static_cast<uint32_t>(opened.cardsLeft)};
    // Sent before seating, so the client has the room number before any message about its seat.
    send(user, kMainPrivate, kSubCreateSuccess, spanOf(done));
    created.seat(user);
    std::weak_ptr<GameServer*> alive = m_pAlive;
    // Carries the number and a weak reference because the room or the server may be gone when the
    // delay ends. A room marked as over gets no bots.
    clock().after(m_kOptions.botDelay, [alive, number] {
        if (std::shared_ptr<GameServer*> server = alive.lock()) {
            auto found = (*server)->m_kRooms.find(number);
            if (found != (*server)->m_kRooms.end() && (*server)->m_kRoomsOver.count(number) == 0) {
                found->second->fillWithBots();
            }
        }
    });
}

void GameServer::joinRoom(GameUser& user, uint32_t number) {
    auto found = m_kRooms.find(number);
    if (user.room != nullptr) {
        sendFailure(user, kFailRequest, "您已在房间中");
        return;
    }
    // A room can be closed to newcomers while still in the map: it has ended, or roomOver has
    // marked it and the erase is pending.
    if (found == m_kRooms.end() || found->second->ended() || m_kRoomsOver.count(number) != 0) {
        log("game server %u: user %u asked for room %u, which is not open", m_uId, user.userId, number);
        sendFailure(user, kFailRequest, "房间不存在，请确认房间号");
        return;
    }
    if (!found->second->seat(user)) {
        sendFailure(user, kFailRequest, "房间已满");
    }
}

void GameServer::standUp(GameUser& user) {
    if (user.room == nullptr) {
        setStatus(user, 0xFFFF, 0xFFFF, kStatusFree);
        return;
    }
    if (!user.room->onStandUp(user)) {
        sendFailure(user, kFailRequest, "游戏进行中，请申请解散房间");
    }
}

// Returns null when the pool has no account to give. The bot's connection stays null, so send
// skips it.
GameUser* GameServer::addBot() {
    std::optional<Account> account = m_kParts.bots.take();
    if (!account) {
        return nullptr;
    }
    auto made = std::make_unique<GameUser>();
    made->userId = account->userId;
    made->nickname = account->nickname;
    made->gender = account->gender == 1 ? 2 : 0;
    made->faceId = account->faceId;
    made->headUrl = account->headUrl;
    made->bot = true;
    GameUser* bot = made.get();
    m_kUsers[account->userId] = std::move(made);
    return bot;
}

void GameServer::removeBot(uint32_t userId) {
    // The id must belong to a user of this server, as the lookup is not tested. The account
    // returns to the pool last.
    seatRegistryLeave(*user(userId));
    m_kUsers.erase(userId);
    m_kParts.bots.release(userId);
}

void GameServer::roomOver(PrivateRoom& room) {
    uint32_t number = room.number();
    if (!m_kRoomsOver.insert(number).second) {
        return;
    }
    std::weak_ptr<GameServer*> alive = m_pAlive;
    // Erasing at once could destroy the room while one of its own methods is still running, so the
    // erase waits for a separate clock event.
    clock().after(GameTime::duration::zero(), [alive, number] {
        if (std::shared_ptr<GameServer*> server = alive.lock()) {
            GameServer& self = **server;
            auto found = self.m_kRooms.find(number);
            if (found != self.m_kRooms.end()) {
                // The table number is read from the room, so this precedes the erase. The mark
                // goes last, which keeps joinRoom refusing the number until then.
                self.m_kTablesUsed[found->second->table()] = false;
                self.m_kRooms.erase(found);
            }
            self.m_kRoomsOver.erase(number);
        }
    });
}

}  // namespace devserver::game
