/*
 * Dispatches each packet on its main command and then its sub-command, reads fixed offsets from
 * the payload, asks the stores in LogonParts, and replies on the channel the packet came from. A
 * handler returns true once it has replied, refusals included; false means nothing was sent,
 * because the command is unknown or the payload too short. A successful logon or registration
 * records the peer address under the user id, and onTransfer() compares against that entry, so a
 * transfer has to follow a logon.
 */
#include "devserver/logon/LogonService.h"

#include <ctime>

#include "devserver/logon/LogonCommands.h"
#include "devserver/support/ByteReader.h"
#include "devserver/support/ByteWriter.h"
#include "devserver/support/DevLog.h"
#include "devserver/support/TextCodec.h"
#include "devserver/wire/Packet.h"

namespace devserver {

using namespace logon;

namespace {

constexpr int64_t kRecordDays = 3;
constexpr int kRecordListLimit = 50;  // the client keeps a ring of 50

// Forwards one connection's packets to the shared service.
class ConnectionHandler final : public PacketHandler {
public:
    explicit ConnectionHandler(LogonService& service) : m_rService(service) {}
    bool onPacket(const Packet& packet, PacketChannel& channel) override {
        return m_rService.onPacket(packet, channel);
    }

private:
    // Just a reference is kept, so the service must outlive the handlers it makes. With no state
    // per connection, a logon on one connection also counts for a transfer arriving on another
    // from the same address.
    LogonService& m_rService;
};

// Widest text each profile item type may carry (its field in the client's record).
size_t itemWidth(uint16_t type) {
    // Zero stands for an unknown type and makes onModifyIndividual() reject the whole request. A
    // text may fill its width exactly: for type 7, 12 bytes pass the size test and 13 fail it.
    switch (type) {
        case 1:
        case 3:
        case 12:
            return 32;
        case 2:
        case 10:
            return 256;
        case 4:
        case 8:
            return 16;
        case 5:
        case 6:
            return 33;
        case 7:
            return 12;
        case 9:
            return 128;
        default:
            return 0;
    }
}

// The span is a view into the writer's buffer, so the writer has to stay alive and unchanged until
// the send that takes it has returned.
std::span<const uint8_t> bytesOf(const ByteWriter& writer) {
    return writer.bytes();
}

}  // namespace

std::unique_ptr<PacketHandler> LogonService::newConnectionHandler() {
    return std::make_unique<ConnectionHandler>(*this);
}

bool LogonService::onPacket(const Packet& packet, PacketChannel& channel) {
    log("request %u/%u from %s, %zu bytes", packet.main, packet.sub, channel.peerAddress().c_str(),
        packet.payload.size());
    switch (packet.main) {
        case kMainLogon:
            return onLogon(packet, channel);
        case kMainUserService:
            return onUserService(packet, channel);
        default:
            return false;
    }
}

// ---- Logon -------------------------------------------------------------

bool LogonService::onLogon(const Packet& packet, PacketChannel& channel) {
    switch (packet.sub) {
        case kSubLogonAccounts:
            return onLogonAccounts(packet, channel);
        case kSubRegisterAccounts:
            return onRegister(packet, channel);
        case kSubVisitorLogon:
            sendLogonFailure(channel, kFailRefused, "本服务器不提供游客登录");
            return true;
        default:
            return false;
    }
}

bool LogonService::onLogonAccounts(const Packet& packet, PacketChannel& channel) {
    // This check lets the reads below dereference their optionals without testing each one. The
    // furthest read is the account, 32 bytes from offset 70, so kLogonAccountsSize has to cover at
    // least 102 bytes.
    if (packet.payload.size() < kLogonAccountsSize) {
        return false;
    }
    ByteReader in(packet.payload);
    std::string password = *in.text(37, 33);
    std::string account = *in.text(70, 32);
    LogonOutcome outcome = m_kParts.accounts.logon(account, password, channel.peerAddress());
    switch (outcome.result) {
        case LogonResult::Ok:
            log("logon of user %u from %s", outcome.account.userId, channel.peerAddress().c_str());
            sendLogonSuccess(channel, outcome.account);
            break;
        case LogonResult::UnknownAccount:
            sendLogonFailure(channel, kFailUnknownAccount, "帐号不存在");
            break;
        case LogonResult::WrongPassword:
            log("logon refused from %s: wrong password", channel.peerAddress().c_str());
            sendLogonFailure(channel, kFailWrongPassword, "密码错误，请重新登录");
            break;
        default:
            sendLogonFailure(channel, kFailRefused, "服务器忙，请稍后再试");
            break;
    }
    return true;
}

bool LogonService::onRegister(const Packet& packet, PacketChannel& channel) {
    // The nickname, 32 bytes from offset 138, is the last field read, so kRegisterAccountsSize has
    // to be at least 170 for the dereferences below.
    if (packet.payload.size() < kRegisterAccountsSize) {
        return false;
    }
    ByteReader in(packet.payload);
    std::string password = *in.text(37, 33);
    uint8_t gender = *in.u8(105);
    std::string account = *in.text(106, 32);
    // The nickname comes as WeChat gave it (UTF-8), possibly cut inside a character.
    std::string nickname = clipUtf8(*in.text(138, 32), 32);
    // Clipping comes before this test because a name cut inside its last character is not valid
    // UTF-8 and would lose all its text to the fallback. With 3-byte characters, a 32-byte field
    // holds ten whole ones (30 bytes) and 2 bytes of an eleventh.
    if (nickname.empty() || !isUtf8(nickname)) {
        nickname = "玩家";
    }
    // An existing account with the matching password comes back as Ok too, so repeating a
    // registration works as a logon. A gender above 1 is passed on as 0.
    LogonOutcome outcome = m_kParts.accounts.registerAccount(account, password, nickname,
                                                             gender <= 1 ? gender : 0, channel.peerAddress());
    switch (outcome.result) {
        case LogonResult::Ok:
            log("registration or logon of user %u from %s", outcome.account.userId,
                channel.peerAddress().c_str());
            sendLogonSuccess(channel, outcome.account);
            break;
        case LogonResult::WrongPassword:
            log("registration refused from %s: account exists", channel.peerAddress().c_str());
            sendLogonFailure(channel, kFailRefused, "该帐号已存在，密码不符");
            break;
        case LogonResult::Refused:
            sendLogonFailure(channel, kFailRefused, "帐号或密码为空，无法注册");
            break;
        default:
            sendLogonFailure(channel, kFailRefused, "服务器忙，请稍后再试");
            break;
    }
    return true;
}

void LogonService::sendLogonFailure(PacketChannel& channel, uint32_t code, const char* message) {
    ByteWriter out;
    out.u32(code).cText(toGb2312(message));
    channel.send(kMainLogon, kSubLogonFailure, bytesOf(out));
}

void LogonService::sendLogonSuccess(PacketChannel& channel, const Account& account) {
    // Replaces any earlier entry, so after a logon from a second address, transfers from the first
    // are refused. Registration also ends here and needs no separate logon before a transfer.
    m_kLogonAddresses[account.userId] = channel.peerAddress();
    ByteWriter out;
    out.u16(account.faceId).u32(account.userId).u32(account.userId);
    out.zeros(12).u32(0).zeros(4).u32(0).u8(0);  // extra values and status: nothing to tell
    out.i64(account.score).i64(account.roomCards).u8(account.gender).u8(0);
    out.text(account.account, 32).text(toGb2312(account.nickname), 65);
    out.u16(1).u16(kExtensionMemberOrder).u8(account.memberOrder);
    channel.send(kMainLogon, kSubLogonSuccess, bytesOf(out));
    // The client is told of success first, then gets the list, and last the empty finish packet
    // that closes the logon; the finish sent inside sendServerList() closes just the list.
    sendServerList(channel);
    channel.send(kMainLogon, kSubLogonFinish, {});
}

void LogonService::sendServerList(PacketChannel& channel) {
    // One pass builds the server rows and sums the online users, which is why the rows are ready
    // before the kind record that is sent ahead of them. Servers with 3 and 5 users give a total
    // of 8; with no servers the total is 0 and the four packets still go out.
    std::vector<ListedGameServer> servers = m_kParts.gameServers.list();
    uint32_t online = 0;
    ByteWriter serverList;
    for (const ListedGameServer& s : servers) {
        online += s.onlineCount;
        serverList.u16(kMahjongKindId)
            .u16(0)
            .u16(s.serverId)
            .u16(s.serverId)
            .u16(kPrivateRoomType)
            .u16(s.port);
        serverList.zeros(20).u32(s.onlineCount).zeros(8).text(s.address, 32).text(toGb2312(s.name), 32);
    }
    ByteWriter kind;
    kind.u16(1).u16(0).u16(1).u16(kMahjongKindId).u16(kMahjongKindId).u32(online).u32(0);
    kind.text(toGb2312("麻将"), 32).text("mahjong", 32);
    channel.send(kMainServerList, kSubListKind, bytesOf(kind));
    channel.send(kMainServerList, kSubListServer, bytesOf(serverList));
    channel.send(kMainServerList, kSubListMatch, {});
    channel.send(kMainServerList, kSubListFinish, {});
}

// ---- User services ------------------------------------------------------

bool LogonService::onUserService(const Packet& packet, PacketChannel& channel) {
    switch (packet.sub) {
        case kSubQueryIndividual:
            return onQueryIndividual(packet, channel);
        case kSubModifyIndividual:
            return onModifyIndividual(packet, channel);
        case kSubQueryAccountInfo:
            return onQueryAccountInfo(packet, channel);
        case kSubInGameServer:
            return onInGameServer(packet, channel);
        case kSubTransfer:
            return onTransfer(packet, channel);
        case kSubNotice:
            return onNotice(packet, channel);
        case kSubRecordList:
            return onRecordList(packet, channel);
        case kSubRoomRecord:
            return onRoomRecord(packet, channel);
        case kSubGameRecord:
            return onGameRecord(packet, channel);
        default:
            return false;
    }
}

bool LogonService::onQueryIndividual(const Packet& packet, PacketChannel& channel) {
    std::optional<uint32_t> userId = ByteReader(packet.payload).u32(0);
    if (!userId) {
        return false;
    }
    ByteWriter out;
    out.u32(*userId);
    // An unknown user still gets an answer, holding the id and no items.
    if (std::optional<Account> account = m_kParts.accounts.find(*userId)) {
        // Each text goes with its terminator, within the width the client accepts.
        auto item = [&out](uint16_t type, const std::string& text, size_t width) {
            if (!text.empty()) {
                // For width 32, a text of 40 bytes is cut to 31 and the declared size is 32,
                // terminator included. Empty texts are left out, so the client gets no item for
                // them.
                std::string cut = text.substr(0, width - 1);
                out.u16(static_cast<uint16_t>(cut.size() + 1)).u16(type).cText(cut);
            }
        };
        item(kItemIp, account->lastIp, 32);
        item(kItemHeadUrl, account->headUrl, 256);
        item(kItemChannel, account->channel, 32);
    }
    channel.send(kMainUserService, kSubUserIndividual, bytesOf(out));
    return true;
}

bool LogonService::onModifyIndividual(const Packet& packet, PacketChannel& channel) {
    // The fixed head holds the gender at 0, the user id at 1 and the password from 5 to 37, so
    // kModifyFixedSize has to be at least 38 for the dereferences below.
    if (packet.payload.size() < kModifyFixedSize) {
        return false;
    }
    ByteReader in(packet.payload);
    uint32_t userId = *in.u32(1);
    std::string password = *in.text(5, 33);
    if (!m_kParts.accounts.passwordMatches(userId, password)) {
        sendOperateResult(channel, kSubOperateFailure, "身份验证失败，请重新登录");
        return true;
    }
    // Items are gathered here first and applied by one changeProfile() call, so a rejected item
    // late in the packet leaves the profile as it was, even when the earlier ones were good.
    ProfileChange change;
    change.gender = *in.u8(0) <= 1 ? *in.u8(0) : 0;
    // An item is a 2-byte size, a 2-byte type and the data: 5 data bytes move the position by 9,
    // an empty item by 4, so the loop always advances. The condition makes sure both header words
    // can be read.
    for (size_t at = kModifyFixedSize; at + 4 <= packet.payload.size();) {
        uint16_t size = *in.u16(at);
        uint16_t type = *in.u16(at + 2);
        // Type 0, or an item running past the payload, ends the list without an error; the items
        // read before it are still applied.
        if (type == 0 || at + 4 + size > packet.payload.size()) {
            break;
        }
        std::span<const uint8_t> data = in.slice(at + 4, size);
        std::string text(data.begin(), data.end());
        at += 4 + size;
        size_t width = itemWidth(type);
        if (width == 0 || text.size() > width) {
            sendOperateResult(channel, kSubOperateFailure, "资料格式不正确");
            return true;
        }
        if (type == kItemNickname) {
            // GB2312 is tried first, so bytes that are valid in both encodings are read as GB2312.
            // When that fails, the text is kept as it stands, provided it is UTF-8.
            std::optional<std::string> utf8 = fromGb2312(text);
            if (!utf8 && !isUtf8(text)) {
                sendOperateResult(channel, kSubOperateFailure, "昵称格式不正确");
                return true;
            }
            text = utf8.value_or(text);
        }
        change.texts[type] = text;
    }
    if (!m_kParts.accounts.changeProfile(userId, change)) {
        sendOperateResult(channel, kSubOperateFailure, "服务器忙，请稍后再试");
        return true;
    }
    log("profile of user %u changed (%zu items)", userId, change.texts.size());
    sendOperateResult(channel, kSubOperateSuccess, "修改成功");
    return true;
}

void LogonService::sendOperateResult(PacketChannel& channel, uint16_t sub, const char* message) {
    ByteWriter out;
    // The result word follows from the sub-command, 0 for success and 1 for anything else, so a
    // caller cannot send the two out of step.
    out.u32(sub == kSubOperateSuccess ? 0 : 1).cText(toGb2312(message));
    channel.send(kMainUserService, sub, bytesOf(out));
}

bool LogonService::onQueryAccountInfo(const Packet& packet, PacketChannel& channel) {
    std::optional<uint32_t> userId = ByteReader(packet.payload).u32(0);
    if (!userId) {
        return false;
    }
    std::optional<Account> account = m_kParts.accounts.find(*userId);
    if (!account) {
        sendOperateResult(channel, kSubOperateFailure, "用户不存在");
        return true;
    }
    ByteWriter out;
    // Starts like the logon reply but is a different record: 33 zero bytes stand where the other
    // has one, the nickname width is 64 instead of 65, and the balances come after the texts.
    // Change the two layouts separately.
    out.u16(account->faceId).u32(account->userId).u32(account->userId);
    out.zeros(12).u32(0).zeros(4).u32(0).zeros(33);
    out.text(account->account, 32).text(toGb2312(account->nickname), 64).text(account->lastIp, 32);
    out.i64(account->score).i64(account->roomCards).u8(account->gender);
    channel.send(kMainUserService, kSubQueryAccountInfo, bytesOf(out));
    return true;
}

bool LogonService::onInGameServer(const Packet& packet, PacketChannel& channel) {
    std::optional<uint32_t> userId = ByteReader(packet.payload).u32(0);
    if (!userId) {
        return false;
    }
    ByteWriter out;
    out.u32(*userId).u32(m_kParts.seats.serverOf(*userId));
    channel.send(kMainUserService, kSubInGameServer, bytesOf(out));
    return true;
}

bool LogonService::onTransfer(const Packet& packet, PacketChannel& channel) {
    if (packet.payload.size() < kTransferSize) {
        return false;
    }
    ByteReader in(packet.payload);
    uint32_t from = *in.u32(0);
    uint32_t to = *in.u32(4);
    uint8_t kind = *in.u8(8);
    int64_t amount = *in.i64(9);
    auto refuse = [&channel](const char* message) {
        ByteWriter out;
        out.u32(1).cText(toGb2312(message));
        channel.send(kMainUserService, kSubTransferRefused, bytesOf(out));
        return true;
    };
    // Tested before transfer(), so a request without a matching logon never reaches the account
    // book. A missing entry and a different address get the same answer.
    auto known = m_kLogonAddresses.find(from);
    if (known == m_kLogonAddresses.end() || known->second != channel.peerAddress()) {
        log("transfer refused: user %u has not logged on from %s", from, channel.peerAddress().c_str());
        return refuse("请先登录");
    }
    TransferOutcome outcome = m_kParts.accounts.transfer(from, to, kind, amount);
    switch (outcome.result) {
        case TransferResult::Ok: {
            log("transfer of %lld room cards from user %u to user %u", static_cast<long long>(amount), from,
                to);
            ByteWriter out;
            out.u32(0).i64(outcome.sender.score).i64(outcome.sender.roomCards).cText(toGb2312("转赠成功"));
            channel.send(kMainUserService, kSubTransferDone, bytesOf(out));
            return true;
        }
        case TransferResult::UnknownTarget:
            return refuse("目标玩家不存在");
        case TransferResult::SameAccount:
            return refuse("不能转赠给自己");
        case TransferResult::BadAmount:
            return refuse("转赠数量不正确");
        case TransferResult::NotEnough:
            return refuse("房卡不足");
        case TransferResult::NotAllowed:
            return refuse("没有该转赠权限");
        default:
            return refuse("服务器忙，请稍后再试");
    }
}

bool LogonService::onNotice(const Packet& packet, PacketChannel& channel) {
    if (packet.payload.size() < kNoticeKeySize) {
        return false;
    }
    std::string key = *ByteReader(packet.payload).text(0, kNoticeKeySize);
    std::optional<std::string> text = m_kParts.notices.find(key);
    ByteWriter out;
    // Here 0 means found and 1 not found, the reverse of the flag in the room and game record
    // replies. The number, not the text, tells a missing notice from an empty one.
    out.u32(text ? 0 : 1).cText(toGb2312(text.value_or(std::string())));
    channel.send(kMainUserService, kSubNoticeResult, bytesOf(out));
    return true;
}

bool LogonService::onRecordList(const Packet& packet, PacketChannel& channel) {
    std::optional<uint32_t> userId = ByteReader(packet.payload).u32(0);
    if (!userId) {
        return false;
    }
    // A rolling window of 3 * 24 * 3600 = 259200 seconds back from now, not whole calendar days.
    int64_t since = static_cast<int64_t>(std::time(nullptr)) - kRecordDays * 24 * 3600;
    std::vector<RoomListEntry> entries = m_kParts.records.roomsOf(*userId, since, kRecordListLimit);
    ByteWriter out;
    out.u32(static_cast<uint32_t>(entries.size()));
    for (const RoomListEntry& entry : entries) {
        out.i64(entry.recordId).u32(entry.creatorId);
    }
    channel.send(kMainUserService, kSubRecordList, bytesOf(out));
    return true;
}

bool LogonService::onRoomRecord(const Packet& packet, PacketChannel& channel) {
    ByteReader in(packet.payload);
    std::optional<uint32_t> recordId = in.u32(0);
    std::optional<uint32_t> creatorId = in.u32(4);
    if (!recordId || !creatorId) {
        return false;
    }
    ByteWriter out;
    std::optional<RoomRecord> room = m_kParts.records.room(*recordId, *creatorId);
    // A missing room is answered by the 0 alone, so the reader must test this flag before
    // expecting a body.
    out.u32(room ? 1 : 0);
    if (room) {
        // The names go first as one block, while ids and scores alternate chair by chair below.
        // Neither block is preceded by a count, so the order and number of entries are part of the
        // format.
        for (const std::string& nickname : room->nicknames) {
            out.counted(toGb2312(nickname));
        }
        out.i64(room->recordId).u32(room->creatorId).u32(room->roomNumber);
        for (int chair = 0; chair < 4; ++chair) {
            out.u32(room->userIds[chair]).counted(room->scores[chair]);
        }
        out.counted(room->gameTimes);
        for (uint16_t value : room->date) {
            out.u16(value);
        }
    }
    channel.send(kMainUserService, kSubRoomRecord, bytesOf(out));
    return true;
}

bool LogonService::onGameRecord(const Packet& packet, PacketChannel& channel) {
    ByteReader in(packet.payload);
    std::optional<uint32_t> recordId = in.u32(0);
    std::optional<uint32_t> gameTime = in.u32(4);
    // The third word merely has to be present: a request under 12 bytes is turned away, although
    // the lookup uses just the first two words.
    if (!recordId || !gameTime || !in.u32(8)) {
        return false;
    }
    ByteWriter out;
    std::optional<GameRecord> game = m_kParts.records.game(*recordId, *gameTime);
    out.u32(game ? 1 : 0);
    if (game) {
        out.u32(game->replayKey).u32(game->secondValue).u32(game->thirdValue);
        for (const std::string& hand : game->hands) {
            out.counted(hand);
        }
        out.counted(game->rightsAndFlowers).counted(game->perGameA).counted(game->perGameB);
    }
    channel.send(kMainUserService, kSubGameRecord, bytesOf(out));
    return true;
}

}  // namespace devserver
