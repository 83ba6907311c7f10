/*
 * Runs one logon request at a time and spreads the replies over the shared client state. A request
 * method stores its record and kind before start(), because onEventTCPSocketLink picks the send
 * function by that kind; a newer request made before the link therefore replaces the older one.
 * Replies enter at onEventTCPSocketRead and are routed by main, then sub command, to handlers that
 * return false for unknown commands and misfit sizes. Account data goes to CGlobalUserInfo and
 * lists to CServerListData, while the sink, when set, hears the outcome.
 */
#include "plaza/CGPLoginMission.h"

#include "engine/core/Log.h"
#include "net/DF.h"
#include "net/PacketRead.h"
#include "net/WireBytes.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/CServerListData.h"
#include "plaza/DataItems.h"
#include "plaza/FixedText.h"
#include "plaza/IndividualRecords.h"
#include "ui/UtilityText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls `handle` with each record of a list reply; false when the size is
// not a whole number of records.
template <class Record, class Handle>
bool forEachRecord(const unsigned char* data, int size, Handle handle) {
    // Tested before the first record is handled, so a list with a broken tail changes nothing.
    // With 20-byte records, 60 bytes give three calls and 50 bytes give none and false; size 0
    // returns true without a call.
    if (size % static_cast<int>(sizeof(Record)) != 0) {
        return false;
    }
    for (int at = 0; at < size; at += static_cast<int>(sizeof(Record))) {
        // Copied out because packet bytes need not be aligned for Record. The copy ends with this
        // pass of the loop, so a handler must not keep its address.
        Record record;
        std::memcpy(&record, data + at, sizeof record);
        handle(record);
    }
    return true;
}

}  // namespace

CGPLoginMission::CGPLoginMission(const char* address, int port) : CSocketMission(address, port) {}

CGPLoginMission::~CGPLoginMission() = default;

void CGPLoginMission::loginAccount(const CMD_GP_LogonAccounts& logonAccounts) {
    if (m_pLogonAccounts == nullptr) {
        m_pLogonAccounts = std::make_unique<CMD_GP_LogonAccounts>();
    }
    *m_pLogonAccounts = logonAccounts;
    m_cbMissionType = MISSION_LOGIN_ACCOUNT;
    start();
}

void CGPLoginMission::loginGameID(const CMD_GP_LogonByUserID& logonByUserID) {
    m_kLogonByUserID = logonByUserID;
    m_cbMissionType = MISSION_LOGIN_GAMEID;
    start();
}

void CGPLoginMission::registerServer(const CMD_GP_RegisterAccounts& registerAccounts) {
    m_kRegisterAccounts = registerAccounts;
    m_cbMissionType = MISSION_REGISTER;
    start();
}

void CGPLoginMission::updateOnlineInfo() {
    m_cbMissionType = MISSION_UPDATE_INFO;
    start();
}

bool CGPLoginMission::updateServerInfo(unsigned short kindID) {
    // insert() reports false in `second` when the id is already in the set, and nothing empties
    // the set. A second call with 7 thus returns false before the kind of a pending request is
    // touched.
    if (!m_kUpdateKindIDs.insert(kindID).second) {
        return false;
    }
    m_cbMissionType = MISSION_SERVER_INFO;
    start();
    return true;
}

void CGPLoginMission::loginVisitor(const CMD_GP_VisitorLogon& visitorLogon) {
    m_kVisitorLogon = visitorLogon;
    // Set on the stored copy: a version the caller filled in is overwritten, and the caller's own
    // record stays as it was.
    m_kVisitorLogon.dwPlazaVersion = DF::shared()->GetPlazaVersion();
    m_cbMissionType = MISSION_LOGIN_VISITOR;
    start();
}

void CGPLoginMission::onEventTCPSocketLink() {
    eng::log("CGPLoginMission::onEventTCPSocketLink");
    switch (m_cbMissionType) {
        case MISSION_LOGIN_ACCOUNT:
            if (m_pLogonAccounts != nullptr) {
                sendLoginAccount(*m_pLogonAccounts);
            }
            break;
        case MISSION_LOGIN_GAMEID:
            sendLoginGameID(m_kLogonByUserID);
            break;
        case MISSION_REGISTER:
            sendRegisterPacket(m_kRegisterAccounts);
            break;
        case MISSION_UPDATE_INFO:
            sendUpdateOnlineInfoPacket();
            break;
        case MISSION_SERVER_INFO:
            sendUpdateServerInfo();
            break;
        case MISSION_LOGIN_VISITOR:
            sendLoginVisitor(m_kVisitorLogon);
            break;
        default:
            break;
    }
}

// Called by the senders right before send(), not by the request methods, so a request replaced
// before the link never leaves its password in the global user data. The width is passed along
// because the pointer alone no longer tells the size of the field.
void CGPLoginMission::keepPassword(const char* password, int width) {
    const std::string text(fixedtext::view(password, static_cast<size_t>(width)));
    eng::markSecret(text);
    CGlobalUserInfo::GetInstance()->setPassword(text);
}

void CGPLoginMission::sendLoginAccount(CMD_GP_LogonAccounts& logonAccounts) {
    eng::log("CGPLoginMission::sendLoginAccount");
    keepPassword(logonAccounts.szPassword, sizeof logonAccounts.szPassword);
    // The record goes out as its raw bytes, so the struct's layout is the message format; the
    // register and visitor requests work the same way.
    send(MDM_GP_LOGON, SUB_GP_LOGON_ACCOUNTS, &logonAccounts, sizeof logonAccounts);
}

void CGPLoginMission::sendLoginGameID(const CMD_GP_LogonByUserID& logonByUserID) {
    (void)logonByUserID;  // the logon server takes no logon by user id from this client
}

void CGPLoginMission::sendRegisterPacket(CMD_GP_RegisterAccounts& registerAccounts) {
    eng::log("CGPLoginMission::sendRegisterPacket");
    keepPassword(registerAccounts.szPassword, sizeof registerAccounts.szPassword);
    send(MDM_GP_LOGON, SUB_GP_REGISTER_ACCOUNTS, &registerAccounts, sizeof registerAccounts);
}

void CGPLoginMission::sendUpdateOnlineInfoPacket() {}

void CGPLoginMission::sendUpdateServerInfo() {}

void CGPLoginMission::sendLoginVisitor(CMD_GP_VisitorLogon& visitorLogon) {
    keepPassword(visitorLogon.szPassword, sizeof visitorLogon.szPassword);
    send(MDM_GP_LOGON, SUB_GP_LOGON_VISITOR, &visitorLogon, sizeof visitorLogon);
}

// A close reaches no sink callback; the sink hears of connection errors and of the logon finish
// instead.
void CGPLoginMission::onEventTCPSocketShut() {
    eng::log("CGPLoginMission::onEventTCPSocketShut");
}

void CGPLoginMission::onEventTCPSocketError(int errorCode) {
    eng::log("CGPLoginMission::onEventTCPSocketError code[%d]", errorCode);
    if (m_pIGPLoginMissionSink != nullptr) {
        m_pIGPLoginMissionSink->onGPError(errorCode);
    }
}

bool CGPLoginMission::onEventTCPSocketRead(int main, int sub, void* data, int dataSize) {
    eng::log("onEventTCPSocketRead main:%d sub:%d size:%d", main, sub, dataSize);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null pointer or a negative size becomes size 0, so the handlers can take a positive size
    // as proof of readable bytes. Null with 12 and a valid pointer with -1 both give 0.
    const int size = bytes != nullptr && dataSize > 0 ? dataSize : 0;
    switch (main) {
        case MDM_GP_LOGON:
            return onSocketMainLogon(sub, bytes, size);
        // Both main commands share one set of sub commands, so a list reply is accepted under
        // either.
        case MDM_GP_SERVER_LIST:
        case MDM_GP_USER_SERVICE:
            return onSocketMainServerList(sub, bytes, size);
        default:
            return false;
    }
}

bool CGPLoginMission::onSocketMainLogon(int sub, const unsigned char* data, int size) {
    switch (sub) {
        case SUB_GP_LOGON_SUCCESS:
            return onSocketSubLogonSuccess(data, size);
        case SUB_GP_LOGON_FAILURE:
            return onSocketSubLogonFailure(data, size);
        case SUB_GP_LOGON_FINISH:
            return onSocketSubLogonFinish();
        case SUB_GP_VALIDATE_MBCARD:
            eng::log("CGPLoginMission::onSocketSubLogonValidateMBCard");
            return true;
        case SUB_GP_MATCH_SIGNUPINFO:
            return onSocketSubMatchSignupInfo(data, size);
        // Known but needing no action: true keeps it apart from the unknown sub commands, which
        // return false.
        case SUB_GP_LOGON_RESERVED:
            return true;
        case SUB_GP_LOGON_WXINFO:
            return onSocketSubSaveWXInfo(data, size);
        case SUB_GP_UPDATE_NOTIFY:
            return onSocketSubUpdateNotify();
        default:
            return false;
    }
}

// The order matters: the fixed part is stored first, the items behind it may then set the member
// order, and upPlayerInfo() follows so that the listener reads finished data. The connection stays
// open, as onSocketSubLogonFinish is the one to stop it.
bool CGPLoginMission::onSocketSubLogonSuccess(const unsigned char* data, int size) {
    eng::log("CGPLoginMission::onSocketSubLogonSuccess");
    // Longer packets must pass, since the data items follow the fixed record.
    const auto success =
        wire::readAtLeast<CMD_GP_LogonSuccess>(MDM_GP_LOGON, SUB_GP_LOGON_SUCCESS, data, size);
    if (!success) {
        return false;
    }

    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    global->storeAccount(*success);
    tagGlobalUserData* user = global->GetGlobalUserData();
    // storeAccount() copies the fields that two kinds of account record share, and the status is
    // not among them.
    user->cbStatus = success->cbStatus;
    forEachDataItem(data, size, sizeof(CMD_GP_LogonSuccess),
                    [user](int type, const unsigned char* item, int itemSize) {
                        // The order is the item's first byte, so an empty item has to be refused
                        // before item[0] is read. A 17-byte item starting with 2 sets the order to
                        // 2; an 18-byte one leaves the field unchanged.
                        if (type == DTP_GP_MEMBER_INFO && itemSize >= 1 && itemSize <= 17) {
                            user->cbMemberOrder = item[0];
                        }
                    });
    global->upPlayerInfo();
    if (m_pIGPLoginMissionSink != nullptr) {
        m_pIGPLoginMissionSink->onGPLoginSuccess();
    }
    return true;
}

bool CGPLoginMission::onSocketSubLogonFailure(const unsigned char* data, int size) {
    eng::log("CGPLoginMission::onSocketSubLogonFailure");
    const auto failure =
        wire::readAtLeast<CMD_GP_LogonFailure>(MDM_GP_LOGON, SUB_GP_LOGON_FAILURE, data, size);
    if (!failure) {
        return false;
    }
    const unsigned int code = failure->lResultCode;
    // The message is whatever follows the fixed part. The subtraction cannot wrap below zero,
    // because a packet shorter than the record has already been refused; one of exactly that size
    // leaves no bytes for the text.
    const std::string message = utility::a_u8(fixedtext::view(
        data + sizeof(CMD_GP_LogonFailure), static_cast<size_t>(size) - sizeof(CMD_GP_LogonFailure)));
    if (m_pIGPLoginMissionSink != nullptr) {
        // The text belongs to a local string, so the sink must copy what it wants to keep.
        m_pIGPLoginMissionSink->onGPLoginFailure(code, message.c_str());
    }
    return true;
}

// A null packet arrives with size 0 and yields an empty vector. The record is a local, so its
// address holds only during the sink's call.
bool CGPLoginMission::onSocketSubSaveWXInfo(const unsigned char* data, int size) {
    // The client reads none of the profile: the sink gets a copy of exactly the bytes that came.
    CMD_GP_LogonUserWxInfo info{std::vector<unsigned char>(data, data + size)};
    if (m_pIGPLoginMissionSink != nullptr) {
        m_pIGPLoginMissionSink->onGPSaveWXInfo(&info);
    }
    return true;
}

bool CGPLoginMission::onSocketSubLogonFinish() {
    eng::log("CGPLoginMission::onSocketSubLogonFinish");
    // Stopped before the callbacks, so that a sink which starts a new request from
    // onGPLoginComplete() does not have it closed right afterwards.
    stop();
    if (m_pIGPLoginMissionSink != nullptr) {
        m_pIGPLoginMissionSink->onGPLoginComplete();
    }
    // This goes to the listener registered with CGlobalUserInfo, after the mission's own sink and
    // whether or not that one is set.
    CGlobalUserInfo::GetInstance()->LoginSucess();
    return true;
}

bool CGPLoginMission::onSocketSubMatchSignupInfo(const unsigned char* data, int size) {
    if (size % 2 != 0) {
        return false;
    }
    CServerListData* list = CServerListData::shared();
    // An even size is cut down to whole items and the rest is ignored, unlike the list replies,
    // which refuse a remainder. With 6-byte items, 20 bytes become 18 and give three items. The
    // cut size always divides evenly, so the result of forEachRecord needs no check.
    const int whole = size - size % static_cast<int>(sizeof(CMD_GP_MatchSignUpItem));
    forEachRecord<CMD_GP_MatchSignUpItem>(data, whole, [list](const CMD_GP_MatchSignUpItem& item) {
        CGameServerItem* server = list->SearchGameServer(item.wServerID);
        // The match id compared here is written by onSocketListMatch, so the server and match
        // lists must come before the sign-ups for the flag to be set. Items for unknown servers or
        // other matches are skipped.
        if (server != nullptr && server->m_GameMatch.dwMatchID == item.dwMatchID) {
            server->m_bSignUp = true;
        }
    });
    return true;
}

bool CGPLoginMission::onSocketSubUpdateNotify() {
    eng::log("CGPLoginMission::onSocketSubUpdateNotify");
    if (m_pIGPLoginMissionSink != nullptr) {
        // Nothing is read from the reply, so the sink has to cope with a null pointer here.
        m_pIGPLoginMissionSink->onGPUpdateNotify(0, nullptr);
    }
    return true;
}

bool CGPLoginMission::onSocketMainServerList(int sub, const unsigned char* data, int size) {
    switch (sub) {
        case SUB_GP_LIST_TYPE:
            eng::log("CGPLoginMission::onSocketListType");
            return true;
        case SUB_GP_LIST_KIND:
            return onSocketListKind(data, size);
        case SUB_GP_LIST_SERVER:
            return onSocketListServer(data, size);
        case SUB_GP_LIST_MATCH:
            return onSocketListMatch(data, size);
        case SUB_GP_LIST_FINISH:
            eng::log("CGPLoginMission::onSocketListFinish");
            CServerListData::shared()->OnEventListFinish();
            return true;
        case SUB_GP_KINE_ONLINE:
            eng::log("CGPLoginMission::onSocketKindOnline");
            return true;
        case SUB_GP_SERVER_ONLINE:
            eng::log("CGPLoginMission::onSocketServerOnline");
            return true;
        case SUB_GP_ONLINE_FINISH:
            eng::log("CGPLoginMission::onSocketOnlineFinish");
            return true;
        default:
            return false;
    }
}

bool CGPLoginMission::onSocketListKind(const unsigned char* data, int size) {
    eng::log("CGPLoginMission::onSocketListKind");
    CServerListData* list = CServerListData::shared();
    // The pointer leads to forEachRecord's local copy and is good only during the insert call; the
    // server list below works alike.
    return forEachRecord<tagGameKind>(data, size,
                                      [list](const tagGameKind& kind) { list->InsertGameKind(&kind); });
}

bool CGPLoginMission::onSocketListServer(const unsigned char* data, int size) {
    eng::log("CGPLoginMission::onSocketListServer");
    CServerListData* list = CServerListData::shared();
    return forEachRecord<tagGameServer>(
        data, size, [list](const tagGameServer& server) { list->InsertGameServer(&server); });
}

bool CGPLoginMission::onSocketListMatch(const unsigned char* data, int size) {
    eng::log("CGPLoginMission::onSocketListMatch");
    CServerListData* list = CServerListData::shared();
    return forEachRecord<tagGameMatch>(data, size, [list](const tagGameMatch& match) {
        CGameServerItem* server = list->SearchGameServer(match.wServerID);
        // A match whose server is not yet listed is dropped, so servers have to arrive first. A
        // repeated match replaces the whole earlier record.
        if (server != nullptr) {
            server->m_GameMatch = match;
        }
    });
}
