// Arbitrary sequences of game-server messages through the server item's
// read handler, with a room configured, me entered and the item in
// service, and with sinks and a kernel that accept everything and read
// every byte they are handed. Each payload sits in a heap buffer of
// exactly its size, so a read past it is caught by the address sanitizer.
// After the sequence the seat search runs over whatever the messages left.
//
// Input: repeated (16-bit main, 16-bit sub, 16-bit size, payload), little-endian;
// a size running past the input takes what is left.
#include "engine/core/AutoreleasePool.h"
#include "plaza/CGlobalUserInfo.h"
#include "room/CServerItem.h"
#include "room/GameServerCommands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Volatile, so the compiler has to carry out each store and cannot drop the loops that read the
// payloads as dead code.
volatile std::size_t g_sink = 0;

// Reads size bytes one at a time and folds their sum into g_sink. The sum itself means nothing;
// the reads are the point, since the address sanitizer checks each one. With size 0 the loop never
// runs, so a null data is fine then.
void touch(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        sum += bytes[i];
    }
    g_sink = g_sink + sum;
}

// Accepts null. strlen walks to the terminator before touch reads the same bytes, so a name or
// signature that lost its terminator is read past its end here.
void touchUser(IClientUserItem* user) {
    if (user != nullptr) {
        touch(user->GetNickName(), std::strlen(user->GetNickName()));
        touch(user->GetUnderWrite(), std::strlen(user->GetUnderWrite()));
        g_sink = g_sink + static_cast<std::size_t>(user->GetUserWinRate());
    }
}

// Reads the elements' own bytes: three 8-byte values make 24 bytes. Anything an element pointed to
// would not be followed.
template <class T>
void touchList(const std::vector<T>& values) {
    if (!values.empty()) {
        touch(values.data(), values.size() * sizeof(T));
    }
}

// Passes text and user records to the touch helpers and ignores the bare notifications.
// CreateKernel and StartGame answer true, so the item never sees a refusal from this side.
class ItemSink : public IServerItemSink {
public:
    void onGRRequestFailure(const std::string& text) override { touch(text.data(), text.size()); }
    // A negative size would turn into a huge count in the cast, and touch would then run off the
    // buffer instead of skipping it.
    void OnGRLogonSuccess(void* data, int size) override { touch(data, static_cast<std::size_t>(size)); }
    void OnGRLogonFailure(long, const std::string& text) override { touch(text.data(), text.size()); }
    void OnGRLogonFinish() override {}
    void OnGRUpdateNotify(unsigned char, const std::string& text) override {
        touch(text.data(), text.size());
    }
    void OnGRConfigColumn() override {}
    void OnGRConfigServer() override {}
    void OnGRConfigProperty() override {}
    void OnGRConfigUserRight() override {}
    void OnGRConfigFinish() override {}
    void OnGRUserEnter(IClientUserItem* user) override { touchUser(user); }
    void OnGRUserUpdate(IClientUserItem* user) override { touchUser(user); }
    void OnGRUserDelete(IClientUserItem* user) override { touchUser(user); }
    void OnGFUserInvite(const std::string&) override {}
    void OnGFUserInviteFailure(const std::string&) override {}
    void OnGFServerClose(const std::string&) override {}
    bool CreateKernel() override { return true; }
    bool StartGame() override { return true; }
    void HeartTick() override {}
    void onEventTCPSocketError(int) override {}
};

// Each insert call ends in text_, which reports success. InsertGladString reads just its first
// string; the other two and the numbers are left alone.
class StringSink : public IStringMessageSink {
public:
    bool InsertUserEnter(const char* text) override { return text_(text); }
    bool InsertUserLeave(const char* text) override { return text_(text); }
    bool InsertUserOffLine(const char* text) override { return text_(text); }
    bool InsertNormalString(const char* text) override { return text_(text); }
    bool InsertSystemString(const char* text) override { return text_(text); }
    bool InsertSystemStringScript(const char* text) override { return text_(text); }
    bool InsertPromptString(const char* text, int) override { return text_(text); }
    bool InsertGladString(const char* text, const char*, const char*, unsigned int, unsigned int,
                          unsigned int) override {
        return text_(text);
    }

private:
    // Needs a non-null, terminated string, because the length comes from strlen.
    static bool text_(const char* text) {
        touch(text, std::strlen(text));
        return true;
    }
};

// Keeps a reference to the item it answers, so one is built for each item, whereas the other sinks
// hold no state and are shared between runs.
class PrivateSink : public IServerPrivateSink {
public:
    explicit PrivateSink(CServerItem& item) : m_kItem(item) {}

    // As the table does: the create request goes out on the announcement.
    void OnSocketSubPrivateInfo(CMD_GR_Private_Info* info) override {
        // info is read before the request is sent, because SendSocketData calls back into the item
        // from within this callback.
        touch(info, sizeof *info);
        CMD_GR_Create_Private create{};
        m_kItem.SendSocketData(MDM_GR_PRIVATE, SUB_GR_CREATE_PRIVATE, &create, sizeof create);
    }
    void OnSocketSubPrivateCreateSuceess(CMD_GR_Create_Private_Sucess* info) override {
        touch(info, sizeof *info);
    }
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override {
        // The scores live in a vector, so reading sizeof *info would cover the vector object but
        // not its elements.
        touchList(info->kWinLoseScore);
    }
    void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx* info) override {
        touch(info, sizeof *info);
    }
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override {
        touchList(info->lPlayerWinLose);
        touchList(info->lPlayerAction);
    }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override {
        touch(info, sizeof *info);
    }

private:
    CServerItem& m_kItem;
};

class MatchSink : public IServerMatchSink {
public:
    void OnSocketSubMatchFee(CMD_GR_Match_Fee* info) override { touch(info, sizeof *info); }
    void OnSocketSubMatchNum(CMD_GR_Match_Num* info) override { touch(info, sizeof *info); }
    void OnSocketSubMatchInfo(tagMatchInfo* info) override { touch(info, sizeof *info); }
    void OnSocketSubMatchWaitTip(bool has, tagMatchWaitTip* info) override {
        // info is looked at only when has is true; nothing is assumed about the pointer that comes
        // with false.
        if (has) {
            touch(info, sizeof *info);
        }
    }
    void OnSocketSubMatchResult(tagMatchResult* info) override { touch(info, sizeof *info); }
    void OnSocketSubMatchStatus(unsigned char) override {}
    void OnSocketSubMatchGoldUpdate(CMD_GR_MatchGoldUpdate* info) override { touch(info, sizeof *info); }
    void OnSocketSubMatchEliminate() override {}
    void OnSocketSubMatchJoinResolt(bool) override {}
};

// Stands in for the game client once the item is in service. Data and size pairs go through read,
// users through touchUser, and the match callbacks leave their records unread.
class Kernel : public IClientKernelSink {
public:
    void clearInfo() override {}
    bool SetupGameClient() override { return true; }
    void ResetGameClient() override {}
    void CloseGameClient() override {}
    void OnGFTableMessage(const char* text) override { touch(text, std::strlen(text)); }
    void OnGFMatchInfo(tagMatchInfo*) override {}
    void OnGFMatchWaitTips(tagMatchWaitTip*) override {}
    void OnGFMatchResult(tagMatchResult*) override {}
    bool OnEventLookonMode(void* data, int size) override { return read(data, size); }
    bool OnEventSceneMessage(unsigned char, bool, void* data, int size) override { return read(data, size); }
    bool OnEventGameMessage(int, void* data, int size) override { return read(data, size); }
    void OnEventUserEnter(IClientUserItem* user, bool) override { touchUser(user); }
    void OnEventUserLeave(IClientUserItem* user, bool) override { touchUser(user); }
    void OnEventUserScore(IClientUserItem* user, bool) override { touchUser(user); }
    void OnEventUserStatus(IClientUserItem* user, bool) override { touchUser(user); }
    void OnEventUserAttrib(IClientUserItem* user, bool) override { touchUser(user); }
    void OnEventCustomFace(IClientUserItem* user, bool) override { touchUser(user); }
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override {
        touchList(info->kWinLoseScore);
    }
    void OnSocketSubPrivateRoomInfoEx(CMD_GF_Private_Room_InfoEx* info) override {
        touch(info, sizeof *info);
    }
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override { touchList(info->lPlayerAction); }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override {
        touch(info, sizeof *info);
    }
    void RevTalkFile(void* data, int size) override { read(data, size); }

private:
    // The same cast as in the item sink: size 0 reads nothing, even from null, while a negative
    // size becomes an enormous read.
    static bool read(void* data, int size) {
        touch(data, static_cast<std::size_t>(size));
        return true;
    }
};

// Hands one message to the item from a heap buffer of exactly its size.
bool deliver(CServerItem& item, int main, int sub, const std::uint8_t* payload, std::size_t size) {
    // An empty payload goes in as null with size 0, so a handler that reads it without looking at
    // the size faults at once.
    auto* exact = size == 0 ? nullptr : static_cast<std::uint8_t*>(std::malloc(size));
    if (exact != nullptr) {
        std::memcpy(exact, payload, size);
    }
    const bool understood = item.onEventTCPSocketRead(main, sub, exact, static_cast<int>(size));
    // Freed as soon as the handler returns, so a pointer the item kept into the payload dangles,
    // and a later use of it is reported.
    std::free(exact);
    return understood;
}

// The room logon: 8 tables of 4 chairs, me (user 1) entered, in service.
void enterRoom(CServerItem& item) {
    deliver(item, MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS, nullptr, 0);
    // Two little-endian 16-bit values, 8 | 0 << 8 = 8 and 4 | 0 << 8 = 4; the six bytes not listed
    // are zero.
    const std::uint8_t config[10] = {8, 0, 4, 0};
    deliver(item, MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, config, sizeof config);
    // Zeroed first, so each field not set below is 0.
    std::uint8_t me[78] = {};
    me[4] = 1;      // user id
    // Both bytes at 0xFF make the 16-bit value 65535, used here for the table and below for the
    // chair.
    me[21] = 0xFF;  // no table
    me[22] = 0xFF;
    me[23] = 0xFF;  // no chair
    me[24] = 0xFF;
    me[25] = US_FREE;
    deliver(item, MDM_GR_USER, SUB_GR_USER_ENTER, me, sizeof me);
    deliver(item, MDM_GR_LOGON, SUB_GR_LOGON_FINISH, nullptr, 0);
}

}  // namespace

// Builds a new item for each input, brings it into the room, then feeds it the messages in order.
// The item lives in an inner block so that it is destroyed before the pool is drained.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ItemSink itemSink;
    static StringSink stringSink;
    static MatchSink matchSink;
    static Kernel kernel;
    {
        // No cipher material is installed: connecting is refused and nothing is sent.
        CServerItem item;
        PrivateSink privateSink(item);
        item.SetServerItemSink(&itemSink);
        item.SetStringMessageSink(&stringSink);
        item.SetServerPrivateSink(&privateSink);
        item.SetServerMatchSink(&matchSink);
        enterRoom(item);
        std::size_t at = 0;
        // A full six-byte header must remain, which also keeps size - at - 6 from wrapping below
        // zero. One to five leftover bytes are ignored.
        while (at + 6 <= size) {
            // The shift binds tighter than the or: bytes 3 and 1 give 3 | 256 = 259. The result
            // lies between 0 and 65535.
            const int main = data[at] | data[at + 1] << 8;
            const int sub = data[at + 2] | data[at + 3] << 8;
            // With size 20, at 0 and a declared size of 100, the length is min(100, 14) = 14; at
            // then becomes 20 and the loop ends.
            const std::size_t length = std::min<std::size_t>(data[at + 4] | data[at + 5] << 8, size - at - 6);
            at += 6;
            // Tested again before each message, because earlier ones may have changed either
            // condition. Until both hold, messages arrive with no kernel set by this loop.
            if (item.GetMeUserItem() != nullptr && item.IsService()) {
                item.SetClientKernelSink(&kernel);
            }
            // The result is ignored, so a message the item rejects does not end the sequence.
            deliver(item, main, sub, data + at, length);
            at += length;
        }
        item.PerformQuickSitDown();
        g_sink = g_sink + item.GetSpaceTableId();
        // Detached while the item is still alive, so its destructor runs with no kernel set.
        item.SetClientKernelSink(nullptr);
    }
    // The engine is deleted when the pool drains, as at the end of a frame.
    eng::AutoreleasePool::instance().drain();
    // The user info is a process-wide singleton that outlives the item. Without the reset, one
    // input's data would reach the next, and a failure might not reproduce from its input alone.
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    return 0;
}
