// The server item's message handlers: the dispatch by main and sub command
// and every message it reads. Sizes are checked before any byte is read;
// texts are read within the payload.
#include "room/CServerItem.h"

#include "engine/core/Log.h"
#include "net/PacketRead.h"
#include "net/WireBytes.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/CServerListData.h"
#include "plaza/DataItems.h"
#include "plaza/FixedText.h"
#include "room/GameServerCommands.h"
#include "room/GameServerRecords.h"

#include <cstring>
#include <string>

namespace {

// A record of the message's first sizeof(Record) bytes, zero-padded when
// the message is shorter: the table scene keeps such records whole.
template <class Record>
Record paddedCopy(const unsigned char* data, int size) {
    // Zeroing first means the bytes a short message leaves out read as 0, and an empty one gives
    // an all-zero record.
    Record record;
    std::memset(&record, 0, sizeof record);
    // The copy length is the smaller of payload and record, so bytes beyond the record are ignored
    // and a short payload is not overread.
    const int used = size < static_cast<int>(sizeof record) ? size : static_cast<int>(sizeof record);
    if (used > 0) {
        std::memcpy(&record, data, static_cast<std::size_t>(used));
    }
    return record;
}

// The text behind a failure's 4-byte code, read within the payload.
std::string failureText(const unsigned char* data, int size) {
    // A payload with no more than the code gives an empty string. With a 4-byte code, a 10-byte
    // payload leaves at most 6 bytes of text. The early return also keeps the subtraction below
    // from going negative before its cast to size_t.
    if (size <= kFailureCodeSize) {
        return {};
    }
    return std::string(
        fixedtext::view(data + kFailureCodeSize, static_cast<std::size_t>(size - kFailureCodeSize)));
}

// One extension item of a user enter into its field; an item longer than the field is skipped.
template <std::size_t N>
void storeItemText(char (&field)[N], const unsigned char* item, int itemSize) {
    // The item's byte length is compared with the whole array, so a field keeps its earlier
    // content (zero in a user enter) when the item does not fit.
    if (itemSize <= static_cast<int>(N)) {
        fixedtext::copy(field, fixedtext::view(item, static_cast<std::size_t>(itemSize)));
    }
}

// A stream record read from the whole payload.
template <class Record>
Record streamed(const unsigned char* data, int size) {
    // The record pulls its own fields out of the stream, so its layout is set by StreamValue and
    // not by sizeof. Use this for records whose wire form differs from their memory form; the
    // fixed ones go through paddedCopy or wire::readExact.
    datastream stream(data, size);
    Record record;
    record.StreamValue(stream, false);
    return record;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch

bool CServerItem::onEventTCPSocketRead(int main, int sub, void* data, int dataSize) {
    auto* bytes = static_cast<unsigned char*>(data);
    // A null pointer or a non-positive length becomes size 0. Every handler decides by size
    // whether it may touch the data, so null data must never arrive with a positive size.
    const int size = bytes != nullptr && dataSize > 0 ? dataSize : 0;
    const bool understood = dispatch(main, sub, bytes, size);
    if (!understood) {
        eng::log("CServerItem refused main %d sub %d size %d", main, sub, size);
    }
    return understood;
}

// Picks the receiver in three steps: the size limit for frame and game messages, then the kernel
// for game messages, then the handler table for the rest. The result travels back unchanged
// through onEventTCPSocketRead to the engine, so a handler returns false only for a message it
// cannot accept, not for one it has no use for.
bool CServerItem::dispatch(int main, int sub, unsigned char* data, int size) {
    // The limit comes before any handler or the kernel sees the payload: 16376 bytes pass, 16377
    // are refused. Other main commands are not limited here.
    if ((main == MDM_GF_FRAME || main == MDM_GF_GAME) && size >= kMaxFrameSize) {
        return false;
    }
    // Game messages bypass the table because their sub commands belong to the running game.
    // Without a kernel they are refused, unlike frame messages, which are accepted in that state.
    // The kernel's own false also counts as a refusal.
    if (main == MDM_GF_GAME) {
        return m_pIClientKernelSink != nullptr && m_pIClientKernelSink->OnEventGameMessage(sub, data, size);
    }
    // The lookup uses find and not operator[], so an unknown main command does not add an empty
    // table to the map.
    auto table = m_kHandlers.find(main);
    if (table == m_kHandlers.end() || !table->second.has(sub)) {
        // Every configuration result is known; another one means the peer speaks something else.
        return main != MDM_GR_CONFIG;
    }
    return table->second.dispatch(sub, data, size);
}

// Stores one handler under its main and sub command; the main's table is created on its first use.
// The wrapper only adapts the pointer type. It owns the moved handler, so whatever the handler
// captured must stay valid as long as the table. Capturing this is fine, since the table is a
// member of the same object and the class cannot be copied.
void CServerItem::on(int main, int sub, std::function<bool(unsigned char* data, int size)> handler) {
    m_kHandlers[main].add(sub, [handler = std::move(handler)](void* data, int size) {
        return handler(static_cast<unsigned char*>(data), size);
    });
}

void CServerItem::onLogged(int main, int sub, const char* name) {
    // Only the pointer to the name is captured, not the text, so callers must pass a string that
    // outlives the table, such as a literal.
    on(main, sub, [name](unsigned char*, int) {
        eng::log("%s", name);
        return true;
    });
}

// Fills the table that dispatch reads. A message without an entry here never reaches its handler:
// dispatch accepts and drops it, or refuses it when it is a configuration message. A new message
// therefore needs an entry here as well as its handler.
void CServerItem::registerHandlers() {
    on(MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS,
       [this](unsigned char* d, int s) { return OnSocketSubLogonSuccess(d, s); });
    on(MDM_GR_LOGON, SUB_GR_LOGON_FAILURE,
       [this](unsigned char* d, int s) { return OnSocketSubLogonFailure(d, s); });
    on(MDM_GR_LOGON, SUB_GR_LOGON_FINISH, [this](unsigned char*, int) { return OnSocketSubLogonFinish(); });
    on(MDM_GR_LOGON, SUB_GR_UPDATE_NOTIFY, [this](unsigned char*, int) { return OnSocketSubUpdateNotify(); });

    // Registers a configuration message that carries nothing this class reads: it is logged and
    // passed on as one parameterless sink call. The inner handler copies name and call because it
    // outlives this local helper. The sink is looked up when the message arrives, so one set or
    // cleared after registration is respected.
    const auto config = [this](int sub, const char* name, void (IServerItemSink::*call)()) {
        on(MDM_GR_CONFIG, sub, [this, name, call](unsigned char*, int) {
            eng::log("%s", name);
            if (m_pIServerItemSink != nullptr) {
                (m_pIServerItemSink->*call)();
            }
            return true;
        });
    };
    config(SUB_GR_CONFIG_COLUMN, "CServerItem::OnSocketSubConfigColumn\n",
           &IServerItemSink::OnGRConfigColumn);
    // This is the one configuration message whose payload is read here, so it has a handler of its
    // own.
    on(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER,
       [this](unsigned char* d, int s) { return OnSocketSubConfigServer(d, s); });
    config(SUB_GR_CONFIG_PROPERTY, "CServerItem::OnSocketSubConfigOrder\n",
           &IServerItemSink::OnGRConfigProperty);
    config(SUB_GR_CONFIG_FINISH, "CServerItem::OnSocketSubConfigFinish\n",
           &IServerItemSink::OnGRConfigFinish);
    config(SUB_GR_CONFIG_USER_RIGHT, "CServerItem::OnSocketSubConfigMember\n",
           &IServerItemSink::OnGRConfigUserRight);

    on(MDM_GR_USER, SUB_GR_USER_ENTER,
       [this](unsigned char* d, int s) { return OnSocketSubUserEnter(d, s); });
    on(MDM_GR_USER, SUB_GR_USER_SCORE,
       [this](unsigned char* d, int s) { return OnSocketSubUserScore(d, s); });
    on(MDM_GR_USER, SUB_GR_USER_STATUS,
       [this](unsigned char* d, int s) { return OnSocketSubUserStatus(d, s); });
    on(MDM_GR_USER, SUB_GR_REQUEST_FAILURE,
       [this](unsigned char* d, int s) { return OnSocketSubRequestFailure(d, s); });
    onLogged(MDM_GR_USER, SUB_GR_USER_CHAT, "CServerItem::OnSocketSubUserChat\n");
    onLogged(MDM_GR_USER, SUB_GR_USER_EXPRESSION, "CServerItem::OnSocketSubExpression\n");
    onLogged(MDM_GR_USER, SUB_GR_WISPER_CHAT, "CServerItem::OnSocketSubWisperUserChat\n");
    onLogged(MDM_GR_USER, SUB_GR_WISPER_EXPRESSION, "CServerItem::OnSocketSubWisperExpression\n");
    onLogged(MDM_GR_USER, SUB_GR_PROPERTY_SUCCESS, "CServerItem::OnSocketSubPropertySuccess\n");
    onLogged(MDM_GR_USER, SUB_GR_PROPERTY_FAILURE, "CServerItem::OnSocketSubPropertyFailure\n");
    onLogged(MDM_GR_USER, SUB_GR_PROPERTY_MESSAGE, "CServerItem::OnSocketSubPropertyMessage\n");
    onLogged(MDM_GR_USER, SUB_GR_PROPERTY_EFFECT, "CServerItem::OnSocketSubPropertyEffect\n");
    onLogged(MDM_GR_USER, SUB_GR_PROPERTY_TRUMPET, "CServerItem::OnSocketSubPropertyTrumpet\n");
    onLogged(MDM_GR_USER, SUB_GR_GLAD_MESSAGE, "CServerItem::OnSocketSubGladMessage\n");

    onLogged(MDM_GR_STATUS, SUB_GR_TABLE_INFO, "CServerItem::OnSocketSubTableInfo\n");
    // Accepted without a log line. The entry does not change the result, since dispatch also
    // accepts unknown status messages.
    on(MDM_GR_STATUS, SUB_GR_TABLE_STATUS, [](unsigned char*, int) { return true; });

    // Relies on the match sub commands lying between the fee and the join result in numeric order.
    // Values in the range without a case of their own end in the default branch of
    // OnSocketMainMatch and are accepted. The sub is captured by value, because a handler is given
    // only data and size.
    for (int sub = SUB_GR_MATCH_FEE; sub <= SUB_GR_MATCH_JOIN_RESOULT; ++sub) {
        on(MDM_GR_MATCH, sub, [this, sub](unsigned char* d, int s) { return OnSocketMainMatch(sub, d, s); });
    }
    // These are listed one by one, so a new private message must be added both here and to the
    // switch in OnSocketMainPrivate.
    for (int sub : {SUB_GR_PRIVATE_INFO, SUB_GR_CREATE_PRIVATE_SUCESS, SUB_GF_PRIVATE_ROOM_INFO,
                    SUB_GF_PRIVATE_DISMISS, SUB_GF_PRIVATE_END, SUB_GF_PRIVATE_ROOM_INFO_EX}) {
        on(MDM_GR_PRIVATE, sub,
           [this, sub](unsigned char* d, int s) { return OnSocketMainPrivate(sub, d, s); });
    }
    // As with the private messages, this list and the switch in OnSocketMainGameFrame must be kept
    // in step.
    for (int sub : {SUB_GF_USER_READY, SUB_GF_USER_CHAT, SUB_GF_USER_EXPRESSION, SUB_GF_USER_VOICE,
                    SUB_GF_GAME_STATUS, SUB_GF_GAME_SCENE, SUB_GF_LOOKON_STATUS, SUB_GF_SYSTEM_MESSAGE,
                    SUB_GF_ACTION_MESSAGE, SUB_GF_MATCH_WAIT_TIP}) {
        on(MDM_GF_FRAME, sub,
           [this, sub](unsigned char* d, int s) { return OnSocketMainGameFrame(MDM_GF_FRAME, sub, d, s); });
    }
    // The same reader serves the system message of the game frame. Main and sub are passed along
    // only for the check of the message head.
    on(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, [this](unsigned char* d, int s) {
        return OnSocketSubSystemMessage(MDM_CM_SYSTEM, SUB_CM_SYSTEM_MESSAGE, d, s);
    });
}

// ---------------------------------------------------------------------------
// Logon and configuration

bool CServerItem::OnSocketSubLogonSuccess(unsigned char* data, int size) {
    eng::log("CServerItem::OnSocketSubLogonSuccess\n");
    // The status changes before the sink is called, so a sink that asks for it sees the new value.
    // IsService stays false until the logon finish arrives.
    SetServiceStatus(ServiceStatus_Validate);
    if (m_pIServerItemSink != nullptr) {
        // The payload is handed on unread and unchecked. It may be null with size 0, so the sink
        // has to test the size itself.
        m_pIServerItemSink->OnGRLogonSuccess(data, size);
    }
    return true;
}

// Reports the server's reason and then closes the connection from this side. It returns true
// because the message itself was understood; false would also log it as refused. A message without
// text still reports an empty string.
bool CServerItem::OnSocketSubLogonFailure(unsigned char* data, int size) {
    eng::log("CServerItem::OnSocketSubLogonFailure\n");
    if (m_pIStringMessageSink != nullptr) {
        m_pIStringMessageSink->InsertSystemString(failureText(data, size).c_str());
    }
    IntermitConnect(true);
    return true;
}

// Puts the item into service. Status and user attributes are set before the sink is called, so
// OnGRLogonFinish can already query both.
bool CServerItem::OnSocketSubLogonFinish() {
    eng::log("CServerItem::OnSocketSubLogonFinish\n");
    SetServiceStatus(ServiceStatus_ServiceIng);
    // Without an own user item the id is 0, so the item has to exist before this message for the
    // attribute to be useful.
    m_UserAttribute.dwUserID = m_pMeUserItem != nullptr ? m_pMeUserItem->GetUserID() : 0;
    // The player starts without a seat, whatever an earlier connection left in these attributes.
    m_UserAttribute.wTableID = INVALID_TABLE;
    m_UserAttribute.wChairID = INVALID_CHAIR;
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRLogonFinish();
    }
    return true;
}

bool CServerItem::OnSocketSubUpdateNotify() {
    eng::log("CServerItem::OnSocketSubUpdateNotify\n");
    // The connection is closed before the sink hears of the update, so the sink must not count on
    // sending anything in reply. The payload is not read; the sink gets a fixed 0 and an empty
    // text.
    IntermitConnect(true);
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRUpdateNotify(0, "");
    }
    return true;
}

// Takes over the room's table and chair counts and builds the table frame from them. A message
// longer than the record is accepted and its tail ignored; a shorter one is refused.
bool CServerItem::OnSocketSubConfigServer(unsigned char* data, int size) {
    eng::log("CServerItem::OnSocketSubConfigServer\n");
    const auto config =
        wire::readAtLeast<CMD_GR_ConfigServer>(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, data, size);
    if (!config) {
        return false;
    }
    m_ServerAttribute.wTableCount = config->wTableCount;
    m_ServerAttribute.wChairCount = config->wChairCount;
    // The server id comes from the attributes and not from this message, so it must have been set
    // before the configuration arrives.
    if (!m_TableViewFrame.ConfigTableFrame(config->wTableCount, config->wChairCount,
                                           m_ServerAttribute.wServerID)) {
        eng::log("CServerItem: %d chairs per table do not fit a table; the connection is dropped",
                 static_cast<int>(config->wChairCount));
        // The message was well formed, so the connection is dropped here and true is returned,
        // which avoids a second log line about a refusal. The sink is not told of a configuration
        // that failed.
        IntermitConnect(true);
        return true;
    }
    if (m_pIServerItemSink != nullptr) {
        m_pIServerItemSink->OnGRConfigServer();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Users

bool CServerItem::OnSocketSubUserEnter(unsigned char* data, int size) {
    eng::log("CServerItem::OnSocketSubUserEnter\n");
    // The message is a fixed head followed by a variable run of typed items. Only the head is
    // required; a user without any items is still entered.
    const auto head = wire::readAtLeast<tagUserInfoHead>(MDM_GR_USER, SUB_GR_USER_ENTER, data, size);
    if (!head) {
        return false;
    }
    // Everything the head and the items do not supply stays zero, so a missing nickname or group
    // name is an empty string and not stack content.
    tagUserInfo info;
    std::memset(&info, 0, sizeof info);
    info.dwGameID = head->dwGameID;
    info.dwUserID = head->dwUserID;
    info.dwGroupID = head->dwGroupID;
    info.wFaceID = head->wFaceID;
    info.dwCustomID = head->dwCustomID;
    info.cbGender = head->cbGender;
    info.cbMemberOrder = head->cbMemberOrder;
    info.cbMasterOrder = head->cbMasterOrder;
    info.wTableID = head->wTableID;
    info.wChairID = head->wChairID;
    info.cbUserStatus = head->cbUserStatus;
    info.lScore = head->lScore;
    info.lEnterValue = head->lEnterValue;
    info.lInsure = head->lInsure;
    info.dwWinCount = head->dwWinCount;
    info.dwLostCount = head->dwLostCount;
    info.dwDrawCount = head->dwDrawCount;
    info.dwFleeCount = head->dwFleeCount;
    info.dwExperience = head->dwExperience;
    info.lLoveLiness = head->lLoveLiness;
    // The items begin directly after the head. Types not named in the switch are passed over, so
    // additional item types do not disturb the ones read here.
    forEachDataItem(data, size, sizeof(tagUserInfoHead),
                    [&info](int type, const unsigned char* item, int itemSize) {
                        switch (type) {
                            case DTP_GR_NICK_NAME:
                                storeItemText(info.szNickName, item, itemSize);
                                break;
                            case DTP_GR_GROUP_NAME:
                                storeItemText(info.szGroupName, item, itemSize);
                                break;
                            case DTP_GR_UNDER_WRITE:
                                storeItemText(info.szUnderWrite, item, itemSize);
                                break;
                            case DTP_GR_HEAD_HTTP:
                                storeItemText(info.szServerHeadHttp, item, itemSize);
                                break;
                            default:
                                break;
                        }
                    });
    // The message carries no custom face, so the manager gets an all-zero one.
    tagCustomFaceInfo face;
    std::memset(&face, 0, sizeof face);
    m_pUserManager->ActiveUserItem(info, face);
    // The count is taken after the user has been entered, so it already includes the new one.
    // OnSocketSubUserStatus refreshes it again when a user leaves.
    CServerListData::shared()->SetServerOnLineCount(m_ServerAttribute.wServerID, GetActiveUserCount());
    return true;
}

bool CServerItem::OnSocketSubUserScore(unsigned char* data, int size) {
    // The payload is a 4-byte user id followed directly by the score record. Longer messages pass,
    // and the bytes behind the record are not read.
    constexpr int kNeeded = 4 + static_cast<int>(sizeof(tagUserScore));
    if (size < kNeeded) {
        eng::log("CServerItem::OnSocketSubUserScore: %d bytes, expected at least %d", size, kNeeded);
        return false;
    }
    IClientUserItem* user = m_pUserManager->SearchUserByUserID(wire::load32(data));
    // A score for a user who is not in the room is dropped, but the message counts as understood
    // and the connection stays open.
    if (user != nullptr) {
        tagUserScore score;
        // Copied into a local record because the address four bytes into the payload need not be
        // aligned for the record's type.
        std::memcpy(&score, data + 4, sizeof score);
        m_pUserManager->UpdateUserItemScore(user, &score);
    }
    return true;
}

bool CServerItem::OnSocketSubUserStatus(unsigned char* data, int size) {
    // Same layout as the score message: a 4-byte user id, then the status record.
    constexpr int kNeeded = 4 + static_cast<int>(sizeof(tagUserStatus));
    if (size < kNeeded) {
        eng::log("CServerItem::OnSocketSubUserStatus: %d bytes, expected at least %d", size, kNeeded);
        return false;
    }
    IClientUserItem* user = m_pUserManager->SearchUserByUserID(wire::load32(data));
    // Nothing is created for an unknown id; only a user enter adds users.
    if (user == nullptr) {
        return true;
    }
    tagUserStatus status;
    std::memcpy(&status, data + 4, sizeof status);
    // The null status means the user has left the room, so the item is removed and not updated.
    // After DeleteUserItem the user pointer must not be used. The online count is refreshed only
    // on this branch, as other status changes do not alter the number of users.
    if (status.cbUserStatus == US_NULL) {
        m_pUserManager->DeleteUserItem(user);
        CServerListData::shared()->SetServerOnLineCount(m_ServerAttribute.wServerID, GetActiveUserCount());
    } else {
        m_pUserManager->UpdateUserItemStatus(user, &status);
    }
    return true;
}

bool CServerItem::OnSocketSubRequestFailure(unsigned char* data, int size) {
    // At least one byte of text is required here, so with the 4-byte code the shortest accepted
    // message has 5 bytes. A logon failure differs: it is accepted without text.
    if (size <= kFailureCodeSize) {
        return false;
    }
    if (m_pIStringMessageSink != nullptr) {
        m_pIStringMessageSink->InsertSystemString(failureText(data, size).c_str());
    }
    return true;
}

// ---------------------------------------------------------------------------
// System messages

bool CServerItem::OnSocketSubSystemMessage(int main, int sub, unsigned char* data, int size) {
    eng::log("CGPLoginMission::OnSocketSubSystemMessage\n");
    const auto head = wire::readAtLeast<CMD_CM_SystemMessageHead>(main, sub, data, size);
    // The declared length must match the payload exactly: a wLength of 12 needs a size of 16, four
    // bytes of head and twelve of text. The minimum of 5 refuses a message with an empty text.
    if (!head || size < 5 || size != head->wLength + 4) {
        return false;
    }
    // The text is copied so that it is null-terminated for the sinks and stays valid while a
    // branch below closes the game, independent of the payload buffer.
    const std::string text(fixedtext::view(data + sizeof(CMD_CM_SystemMessageHead), head->wLength));
    // The type is a set of bits, tested one after another and not as alternatives, so one message
    // can reach several outputs.
    const unsigned short type = head->wType;
    const auto systemString = [this, &text] {
        if (m_pIStringMessageSink != nullptr) {
            m_pIStringMessageSink->InsertSystemString(text.c_str());
        }
    };
    if ((type & (SMT_CLOSE_ROOM | SMT_CLOSE_LINK)) != 0) {
        systemString();
        OnGFGameClose(0);
    }
    if ((type & SMT_CHAT) != 0) {
        systemString();
    }
    // The top notice is shown only while a string sink is set, although the text goes to the
    // notice layer and not to that sink.
    if ((type & SMT_PROMPT) != 0 && m_pIStringMessageSink != nullptr) {
        showTopMessage(text);
    }
    if ((type & SMT_CLOSE_GAME) != 0) {
        systemString();
        OnGFGameClose(0);
    }
    if ((type & SMT_EJECT) != 0) {
        prompt(text.c_str(), 0);
    }
    if ((type & SMT_CLOSE_ROOM) != 0) {
        systemString();
        OnGFGameClose(0);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Matches: only the gold update changes anything here.

bool CServerItem::OnSocketMainMatch(int sub, unsigned char* data, int size) {
    // The records passed to the sink below are locals of this call, so a sink that wants to keep
    // one must copy it.
    IServerMatchSink* sink = m_pIServerMatchSink;
    switch (sub) {
        case SUB_GR_MATCH_FEE: {
            // A short message is accepted, since its missing bytes read as zero. An empty one
            // gives a fee of 0, which is not passed on.
            CMD_GR_Match_Fee fee = paddedCopy<CMD_GR_Match_Fee>(data, size);
            if (fee.lMatchFee > 0 && sink != nullptr) {
                sink->OnSocketSubMatchFee(&fee);
            }
            return true;
        }
        case SUB_GR_MATCH_NUM: {
            // The pattern of most cases here: readExact yields a value only when the size equals
            // the record's. A wrong size is refused whether or not a sink is set, and the sink
            // never sees a partial record.
            auto number = wire::readExact<CMD_GR_Match_Num>(MDM_GR_MATCH, sub, data, size);
            if (number && sink != nullptr) {
                sink->OnSocketSubMatchNum(&*number);
            }
            return number.has_value();
        }
        case SUB_GR_MATCH_INFO: {
            auto info = wire::readExact<tagMatchInfo>(MDM_GR_MATCH, sub, data, size);
            if (info && sink != nullptr) {
                sink->OnSocketSubMatchInfo(&*info);
            }
            return info.has_value();
        }
        case SUB_GR_MATCH_WAIT_TIP: {
            // The tip has two valid forms. An empty payload is passed on as false with no record,
            // a complete record as true. Any other size is refused.
            if (size == 0) {
                if (sink != nullptr) {
                    sink->OnSocketSubMatchWaitTip(false, nullptr);
                }
                return true;
            }
            auto tip = wire::readExact<tagMatchWaitTip>(MDM_GR_MATCH, sub, data, size);
            if (tip && sink != nullptr) {
                sink->OnSocketSubMatchWaitTip(true, &*tip);
            }
            return tip.has_value();
        }
        case SUB_GR_MATCH_RESULT: {
            auto result = wire::readExact<tagMatchResult>(MDM_GR_MATCH, sub, data, size);
            if (result && sink != nullptr) {
                sink->OnSocketSubMatchResult(&*result);
            }
            return result.has_value();
        }
        case SUB_GR_MATCH_STATUS: {
            auto status = wire::readExact<unsigned char>(MDM_GR_MATCH, sub, data, size);
            if (status) {
                // The table frame takes the status even without a sink, so the room's own view
                // does not depend on one.
                m_TableViewFrame.SetMatchStatus(*status);
                if (sink != nullptr) {
                    sink->OnSocketSubMatchStatus(*status);
                }
            }
            return status.has_value();
        }
        case SUB_GR_MATCH_GOLDUPDATE: {
            auto gold = wire::readExact<CMD_GR_MatchGoldUpdate>(MDM_GR_MATCH, sub, data, size);
            if (!gold) {
                return false;
            }
            // The signed-in user's score is replaced by the value from the server, not added to,
            // and this happens before the sink is told, so the sink can read the new score.
            CGlobalUserInfo::GetInstance()->setUserScore(gold->lCurrGold);
            if (sink != nullptr) {
                sink->OnSocketSubMatchGoldUpdate(&*gold);
            }
            return true;
        }
        case SUB_GR_MATCH_ELIMINATE:
            // The message is a bare signal; its size is not checked.
            if (sink != nullptr) {
                sink->OnSocketSubMatchEliminate();
            }
            return true;
        case SUB_GR_MATCH_JOIN_RESOULT: {
            auto joined = wire::readExact<uint16_t>(MDM_GR_MATCH, sub, data, size);
            if (joined && sink != nullptr) {
                // Any non-zero 16-bit value counts as joined.
                sink->OnSocketSubMatchJoinResolt(*joined != 0);
            }
            return joined.has_value();
        }
        default:
            return true;
    }
}

// ---------------------------------------------------------------------------
// Private rooms: the private sink first, then the kernel. Either may be unset.

bool CServerItem::OnSocketMainPrivate(int sub, unsigned char* data, int size) {
    // The sinks receive pointers to records on this call's stack and must copy what they keep.
    // Cases that read with readExact refuse a wrong size; those that pad or stream the record
    // return true whatever the length.
    switch (sub) {
        case SUB_GR_PRIVATE_INFO: {
            eng::log("CServerItem::OnSocketSubPrivateInfo\n");
            CMD_GR_Private_Info info = paddedCopy<CMD_GR_Private_Info>(data, size);
            if (m_pIServerPrivateSink != nullptr) {
                m_pIServerPrivateSink->OnSocketSubPrivateInfo(&info);
            }
            return true;
        }
        case SUB_GR_CREATE_PRIVATE_SUCESS: {
            eng::log("CServerItem::OnSocketSubPrivateCreateSuceess\n");
            auto created = wire::readExact<CMD_GR_Create_Private_Sucess>(MDM_GR_PRIVATE, sub, data, size);
            if (created && m_pIServerPrivateSink != nullptr) {
                m_pIServerPrivateSink->OnSocketSubPrivateCreateSuceess(&*created);
            }
            return created.has_value();
        }
        case SUB_GF_PRIVATE_ROOM_INFO: {
            eng::log("CServerItem::OnSocketSubPrivateRoomInfo\n");
            CMD_GF_Private_Room_Info info = streamed<CMD_GF_Private_Room_Info>(data, size);
            if (m_pIServerPrivateSink != nullptr) {
                m_pIServerPrivateSink->OnSocketSubPrivateRoomInfo(&info);
            }
            // The kernel pointer is read after the private sink has returned, so a kernel set or
            // released during that call is taken into account.
            if (m_pIClientKernelSink != nullptr) {
                m_pIClientKernelSink->OnSocketSubPrivateRoomInfo(&info);
            }
            return true;
        }
        case SUB_GF_PRIVATE_DISMISS: {
            eng::log("CServerItem::OnSocketSubPrivateDismissInfo\n");
            auto dismiss = wire::readExact<CMD_GF_Private_Dismiss_Info>(MDM_GR_PRIVATE, sub, data, size);
            // The size is settled before either sink is called, so both get the record or neither
            // does.
            if (!dismiss) {
                return false;
            }
            if (m_pIServerPrivateSink != nullptr) {
                m_pIServerPrivateSink->OnSocketSubPrivateDismissInfo(&*dismiss);
            }
            if (m_pIClientKernelSink != nullptr) {
                m_pIClientKernelSink->OnSocketSubPrivateDismissInfo(&*dismiss);
            }
            return true;
        }
        case SUB_GF_PRIVATE_END: {
            eng::log("CServerItem::OnSocketSubPrivateEnd\n");
            CMD_GF_Private_End_Info end = streamed<CMD_GF_Private_End_Info>(data, size);
            if (m_pIServerPrivateSink != nullptr) {
                m_pIServerPrivateSink->OnSocketSubPrivateEnd(&end);
            }
            if (m_pIClientKernelSink != nullptr) {
                m_pIClientKernelSink->OnSocketSubPrivateEnd(&end);
            }
            return true;
        }
        case SUB_GF_PRIVATE_ROOM_INFO_EX: {
            eng::log("CServerItem::OnSocketSubPrivateRoomInfoEx\n");
            // Padded, so a shorter form of the record is accepted with its missing tail as zero.
            CMD_GF_Private_Room_InfoEx info = paddedCopy<CMD_GF_Private_Room_InfoEx>(data, size);
            if (m_pIServerPrivateSink != nullptr) {
                m_pIServerPrivateSink->OnSocketSubPrivateRoomInfoEx(&info);
            }
            if (m_pIClientKernelSink != nullptr) {
                m_pIClientKernelSink->OnSocketSubPrivateRoomInfoEx(&info);
            }
            return true;
        }
        default:
            return true;
    }
}

// ---------------------------------------------------------------------------
// The game frame (main 100)

bool CServerItem::OnSocketMainGameFrame(int main, int sub, unsigned char* data, int size) {
    switch (sub) {
        case SUB_GF_USER_READY:
            OnSocketSubGameReadyRequest();
            return true;
        case SUB_GF_USER_CHAT:
            eng::log("CServerItem::OnSocketSubUserChat\n");
            return true;
        case SUB_GF_USER_EXPRESSION:
            eng::log("CServerItem::OnSocketSubExpression\n");
            return true;
        case SUB_GF_USER_VOICE:
            // Voice data goes to the kernel unread. Without a game table it is dropped, and the
            // message still counts as understood.
            if (m_pIClientKernelSink != nullptr) {
                m_pIClientKernelSink->RevTalkFile(data, size);
            }
            return true;
        case SUB_GF_GAME_STATUS: {
            const auto status = wire::readExact<CMD_GF_GameStatus>(main, sub, data, size);
            if (status) {
                // The status is only stored here. OnSocketSubGameScene passes it to the kernel
                // with the next scene, so the status message has to come before the scene it
                // describes.
                m_cbGameStatus = status->cbGameStatus;
            }
            return status.has_value();
        }
        case SUB_GF_GAME_SCENE:
            return OnSocketSubGameScene(data, size);
        case SUB_GF_LOOKON_STATUS:
            eng::log("CServerItem::OnSocketSubLookonStatus\n");
            return true;
        case SUB_GF_SYSTEM_MESSAGE:
            return OnSocketSubSystemMessage(main, sub, data, size);
        case SUB_GF_ACTION_MESSAGE:
            eng::log("CGPLoginMission::OnSocketSubActionMessage\n");
            return true;
        case SUB_GF_MATCH_WAIT_TIP:
            // Only the empty form is acted on, and it reaches the kernel as a null tip. A message
            // with content is accepted and ignored.
            if (size == 0 && m_pIClientKernelSink != nullptr) {
                m_pIClientKernelSink->OnGFMatchWaitTips(nullptr);
            }
            return true;
        default:
            return true;
    }
}

bool CServerItem::OnSocketSubGameScene(unsigned char* data, int size) {
    eng::log("flow->CClientKernel::OnSocketSubGameScene1");
    // A scene needs both the own user and a kernel. If either is missing it is dropped but
    // accepted, so a scene that arrives while no table is open does not end the connection.
    if (m_pMeUserItem == nullptr || m_pIClientKernelSink == nullptr) {
        return true;
    }
    eng::log("flow->CClientKernel::OnSocketSubGameScene3");
    // The kernel is told whether the player is watching or seated, judged by the user's status at
    // this moment.
    const bool lookon = m_pMeUserItem->GetUserStatus() == US_LOOKON;
    // The kernel judges the scene data. Its false is passed up and counts as a refused message.
    return m_pIClientKernelSink->OnEventSceneMessage(m_cbGameStatus, lookon, data, size);
}

void CServerItem::OnSocketSubGameReadyRequest() {
    // The check relies on the order of the status values: ready and everything numbered above it
    // needs no answer. This keeps a repeated request from sending ready twice once the status has
    // changed, and leaves a player already in a game alone.
    if (m_pMeUserItem == nullptr || m_pMeUserItem->GetUserStatus() >= US_READY) {
        return;
    }
    // Ready is sent without extra data, and then the kernel gets the same null tip as for an empty
    // wait-tip message.
    SendUserReady(nullptr, 0);
    if (m_pIClientKernelSink != nullptr) {
        m_pIClientKernelSink->OnGFMatchWaitTips(nullptr);
    }
}
