/*
 * Carries out account requests over a mission connection, one kind at a time. A public call stores
 * its arguments and the mission kind in members and starts the connection; onEventTCPSocketLink()
 * builds the packet from those members, and onEventTCPSocketRead() stops the connection and hands
 * the answer to the handler for its sub command. Handlers update CGlobalUserInfo where the answer
 * concerns it and then tell the sink, if one is set. The kind and the stored record are read again
 * when the answer arrives, so a later call made before that replaces what the answer is matched
 * with.
 */
#include "plaza/CGPIndividualMission.h"

#include "engine/core/Log.h"
#include "net/CSendPacketHelper.h"
#include "net/PacketRead.h"
#include "net/WireBytes.h"
#include "net/datastream.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/DataItems.h"
#include "plaza/FixedText.h"
#include "ui/UtilityText.h"

#include <cstring>
#include <vector>

namespace {

// The text behind `offset`, bounded by the payload.
std::string textAt(const unsigned char* data, int size, int offset) {
    // Needs size >= offset: a negative difference would turn into a huge size_t bound. With a size
    // of 20 and an offset of 4 the text may span 16 bytes; with both at 4 the bound is 0.
    return std::string(fixedtext::view(data + offset, static_cast<size_t>(size - offset)));
}

// An empty text leaves the target alone, so a field that an answer or a modify record does not
// carry cannot wipe the stored value.
template <size_t N>
void keepIfSet(char (&target)[N], std::string_view text) {
    if (!text.empty()) {
        fixedtext::copy(target, text);
    }
}

}  // namespace

CGPIndividualMission::CGPIndividualMission(const char* address, int port) : CSocketMission(address, port) {}

// The kind must be set before start(), because onEventTCPSocketLink() chooses the packet by it.
void CGPIndividualMission::request(Kind kind) {
    m_cbMissionKind = kind;
    start();
}

void CGPIndividualMission::query(int userID, bool flag) {
    (void)flag;
    m_dwUserID = static_cast<uint32_t>(userID);
    request(KIND_QUERY_INFO);
}

// A negative ID, such as -1, stands for the user held in CGlobalUserInfo; 0 and above are sent as
// given.
void CGPIndividualMission::queryAccountInfo(int userID) {
    m_dwUserID = userID < 0 ? CGlobalUserInfo::GetInstance()->getUserID() : static_cast<uint32_t>(userID);
    request(KIND_QUERY_ACCOUNT_INFO);
}

void CGPIndividualMission::modifyHeadHttp(std::string headHttp) {
    // Starting from an empty record drops texts left by an earlier modify call, which sendModify()
    // would otherwise send again.
    m_kModifyIndividual = {};
    fixedtext::copyFull(m_kModifyIndividual.szHeadHttp, headHttp);
    request(KIND_MODIFY);
}

void CGPIndividualMission::modifyPhoneNumber(std::string phoneNumber) {
    m_kModifyIndividual = {};
    fixedtext::copyFull(m_kModifyIndividual.szMobilePhone, phoneNumber);
    request(KIND_MODIFY);
}

void CGPIndividualMission::modifyUserChannel(std::string channel) {
    m_kModifyIndividual = {};
    fixedtext::copyFull(m_kModifyIndividual.szUserChannel, channel);
    request(KIND_MODIFY);
}

// Passes the current gender along because the record always carries one, and keepModifiedFields()
// stores it without a test once the server agrees.
void CGPIndividualMission::modifyName(std::string nickName) {
    modify(std::move(nickName), CGlobalUserInfo::GetInstance()->getGender());
}

void CGPIndividualMission::modifyGender(unsigned char gender) {
    m_kModifyIndividual = {};
    m_kModifyIndividual.cbGender = gender;
    request(KIND_MODIFY);
}

void CGPIndividualMission::modify(std::string nickName, unsigned char gender) {
    m_kModifyIndividual = {};
    m_kModifyIndividual.cbGender = gender;
    fixedtext::copyFull(m_kModifyIndividual.szNickName, nickName);
    request(KIND_MODIFY);
}

// Takes the caller's texts as they stand, whereas the calls above fill their fields through
// fixedtext::copyFull().
void CGPIndividualMission::modify(const tagModifyIndividual& modifyIndividual) {
    m_kModifyIndividual = modifyIndividual;
    request(KIND_MODIFY);
}

void CGPIndividualMission::modifySpreader(std::string spreader) {
    m_kSpreader = std::move(spreader);
    request(KIND_MODIFY_SPREADER);
}

void CGPIndividualMission::getPaiPanRecordList(unsigned int userID) {
    m_dwUserID = userID;
    request(KIND_PAIPAN_LIST);
}

void CGPIndividualMission::getPaiPanRecordOne(int index, unsigned int recordID, unsigned int createUserID) {
    // The index is not sent. It is kept for onSocketUserPaipanOne(), which returns it to the sink
    // so that the answer can be matched with its request.
    m_iListIndex = index;
    m_dwRecordID = recordID;
    m_dwRecordValue = createUserID;
    request(KIND_PAIPAN_ONE);
}

void CGPIndividualMission::getPaiJu_Record(unsigned int recordID, unsigned int gameStartTime,
                                           unsigned int detailValue) {
    m_dwRecordID = recordID;
    // This member is shared: it holds the start time here and the creating user's ID in
    // getPaiPanRecordOne(). Its meaning follows from the mission kind.
    m_dwRecordValue = gameStartTime;
    m_dwDetailValue = detailValue;
    request(KIND_PAIJU);
}

void CGPIndividualMission::fangkaZhuanZhang(CMD_GP_UserTransferScore transfer) {
    // The struct is sent later exactly as copied here, with nothing filled in on the way, so the
    // caller must have completed it.
    m_kTransfer = transfer;
    request(KIND_TRANSFER);
}

// Packs the values back to back as 32-bit little-endian words, in the order of the list. {258, 1}
// gives the 8 bytes 02 01 00 00 01 00 00 00, so the order in the braces at each call is the packet
// layout.
void CGPIndividualMission::sendValues(int sub, std::initializer_list<uint32_t> values) {
    std::vector<unsigned char> payload(values.size() * 4);
    size_t at = 0;
    for (uint32_t value : values) {
        wire::store32(payload.data() + at, value);
        at += 4;
    }
    send(MDM_GP_USER_SERVICE, sub, payload.data(), static_cast<int>(payload.size()));
}

// Runs once the connection stands and sends the one packet of the current kind. A new kind needs a
// case here, since an unknown one sends nothing.
void CGPIndividualMission::onEventTCPSocketLink() {
    switch (m_cbMissionKind) {
        case KIND_QUERY_INFO:
            sendValues(SUB_GP_QUERY_INDIVIDUAL, {m_dwUserID});
            break;
        case KIND_QUERY_ACCOUNT_INFO:
            sendValues(SUB_GP_QUERY_ACCOUNTINFO, {m_dwUserID});
            break;
        case KIND_MODIFY:
            sendModify();
            break;
        case KIND_MODIFY_SPREADER:
            sendSpreader();
            break;
        case KIND_PAIPAN_LIST:
            sendValues(SUB_GP_GET_PAIPAN_LIST, {m_dwUserID, 1});
            break;
        case KIND_PAIPAN_ONE:
            sendValues(SUB_GP_GET_PAIPAN_ONE, {m_dwRecordID, m_dwRecordValue});
            break;
        case KIND_PAIJU:
            sendValues(SUB_GP_GET_PAIJU, {m_dwRecordID, m_dwRecordValue, m_dwDetailValue});
            break;
        case KIND_TRANSFER:
            send(MDM_GP_USER_SERVICE, SUB_GP_USER_TRANSFER_SCORE, &m_kTransfer, sizeof m_kTransfer);
            break;
        default:
            break;
    }
}

// Builds a fixed head followed by a run of typed text items. User ID and password are read from
// CGlobalUserInfo at this point, not when the modify call was made.
void CGPIndividualMission::sendModify() {
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    std::vector<char> buffer(sizeof(CMD_GP_ModifyIndividual) + kModifyItemRoom, 0);
    CMD_GP_ModifyIndividual fixed{};
    fixed.cbGender = m_kModifyIndividual.cbGender;
    fixed.dwUserID = global->getUserID();
    fixedtext::copy(fixed.szPassword, global->getPassword());
    std::memcpy(buffer.data(), &fixed, sizeof fixed);

    // The helper gets only the memory behind the head, and only kModifyItemRoom bytes of it, so
    // its data size counts the items without the head.
    CSendPacketHelper items(buffer.data() + sizeof fixed, kModifyItemRoom);
    // Fields may fill their width without a terminator; items carry the bounded text.
    auto add = [&items](const auto& field, uint16_t type) {
        std::string text(fixedtext::view(field));
        items.AddPacket(text.data(), type);
    };
    const tagModifyIndividual& record = m_kModifyIndividual;
    add(record.szNickName, DTP_GP_UI_NICKNAME);
    add(record.szUnderWrite, DTP_GP_UI_UNDER_WRITE);
    add(record.szTextType2, DTP_GP_UI_TEXT2);
    add(record.szTextType8, DTP_GP_UI_TEXT8);
    add(record.szTextType6, DTP_GP_UI_TEXT6);
    add(record.szMobilePhone, DTP_GP_UI_MOBILE_PHONE);
    add(record.szTextType4, DTP_GP_UI_TEXT4);
    add(record.szTextType5, DTP_GP_UI_TEXT5);
    add(record.szTextType9, DTP_GP_UI_TEXT9);
    add(record.szHeadHttp, DTP_GP_UI_HEAD_HTTP);
    add(record.szUserChannel, DTP_GP_UI_CHANNEL);
    // Sends the head plus the part the items really fill. The buffer is larger, and its unused
    // tail must stay out of the packet.
    send(MDM_GP_USER_SERVICE, SUB_GP_MODIFY_INDIVIDUAL, buffer.data(),
         static_cast<int>(sizeof fixed) + items.GetDataSize());
}

void CGPIndividualMission::sendSpreader() {
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    // Value-initialised so that fields and text bytes not written below go out as zeros instead of
    // stack content.
    CMD_GP_ModifySpreader spreader{};
    spreader.dwUserID = global->getUserID();
    fixedtext::copy(spreader.szPassword, global->getPassword());
    fixedtext::copyFull(spreader.szSpreader, m_kSpreader);
    send(MDM_GP_USER_SERVICE, SUB_GP_MODIFY_SPREADER, &spreader, sizeof spreader);
}

void CGPIndividualMission::onEventTCPSocketShut() {
    eng::log("CGPIndividualMission::onEventTCPSocketShut");
}

void CGPIndividualMission::onEventTCPSocketError(int errorCode) {
    eng::log("CGPIndividualMission::onEventTCPSocketError code[%d]", errorCode);
}

bool CGPIndividualMission::onEventTCPSocketRead(int main, int sub, void* data, int dataSize) {
    eng::log("CGPIndividualMission::onEventTCPSocketRead main:%d sub:%d size:%d", main, sub, dataSize);
    // One answer ends the mission, whatever it is. Stopping before the dispatch also means that a
    // request started by the sink from its callback is not stopped afterwards by this call.
    stop();
    if (main != MDM_GP_USER_SERVICE) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null pointer or a size of 0 or less becomes size 0, so the handlers need to test only the
    // size before they touch the bytes.
    const int size = bytes != nullptr && dataSize > 0 ? dataSize : 0;
    // Answers shorter than their minimum are ignored; the connection is closed all the same.
    switch (sub) {
        case SUB_GP_USER_INDIVIDUAL:
            onSubUserIndividual(bytes, size);
            return true;
        case SUB_GP_QUERY_ACCOUNTINFO:
            onSubUserAccountInfo(bytes, size);
            return true;
        case SUB_GP_TRANSFER_SUCCESS:
            onSocketUserfangkaSuccess(bytes, size);
            return true;
        case SUB_GP_TRANSFER_FAILURE:
            onSocketUserfangkaFail(bytes, size);
            return true;
        case SUB_GP_SPREADER_RESOULT:
            onSubSpreaderResoult(bytes, size);
            return true;
        case SUB_GP_OPERATE_SUCCESS:
            onSubOperateSuccess(bytes, size);
            return true;
        case SUB_GP_OPERATE_FAILURE:
            onSubOperateFailure(bytes, size);
            return true;
        case SUB_GP_GET_PAIPAN_LIST:
            onSocketUserPaipanList(bytes, size);
            return true;
        case SUB_GP_GET_PAIPAN_ONE:
            onSocketUserPaipanOne(bytes, size);
            return true;
        case SUB_GP_GET_PAIJU:
            onSocketUserPai_Ju(bytes, size);
            return true;
        default:
            return false;
    }
}

// The answer is a 32-bit user ID followed by typed items from offset 4. The texts are collected
// first and applied after the walk, so the order of the items does not matter.
void CGPIndividualMission::onSubUserIndividual(const unsigned char* data, int size) {
    if (size < 4) {
        return;
    }
    const uint32_t userID = wire::load32(data);
    std::string ip;
    std::string headHttp;
    std::string channel;
    bool taken = false;
    forEachDataItem(data, size, 4, [&](int type, const unsigned char* item, int itemSize) {
        const std::string text(fixedtext::view(item, static_cast<size_t>(itemSize)));
        // An item over its limit is skipped, not cut: an address item of 33 bytes leaves ip empty.
        // taken records that a known item was present, even one whose text is empty.
        if (type == DTP_GP_UI_USER_IP && itemSize <= 32) {
            ip = text;
            taken = true;
        } else if (type == DTP_GP_UI_HEAD_HTTP && itemSize <= 256) {
            headHttp = text;
            taken = true;
        } else if (type == DTP_GP_UI_CHANNEL && itemSize <= 32) {
            channel = text;
            taken = true;
        }
    });

    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    // The ID may belong to another user; that answer goes to the sink but must not alter the data
    // held for our own.
    if (userID == global->getUserID()) {
        tagGlobalUserData* user = global->GetGlobalUserData();
        keepIfSet(user->szUserIP, ip);
        keepIfSet(user->szHeadHttp, headHttp);
        keepIfSet(user->szUserChannel, channel);
        global->upPlayerInfo();
    }
    if (m_pIGPIndividualMissionSink == nullptr) {
        return;
    }
    // A channel item alone is enough for this call, in which case address and head texts are
    // empty. onGPIndividualInfo() follows in either case, so the sink has the details before it
    // hears that the query is done.
    if (taken) {
        m_pIGPIndividualMissionSink->onGPAccountInfoHttpIP(userID, ip, headHttp);
    }
    m_pIGPIndividualMissionSink->onGPIndividualInfo(m_cbMissionKind);
}

void CGPIndividualMission::onSubUserAccountInfo(const unsigned char* data, int size) {
    auto read =
        wire::readAtLeast<CMD_GP_UserAccountInfo>(MDM_GP_USER_SERVICE, SUB_GP_QUERY_ACCOUNTINFO, data, size);
    if (!read) {
        return;
    }
    CMD_GP_UserAccountInfo& info = *read;
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    if (info.dwUserID == global->getUserID()) {
        // The address is stored separately from storeAccount(), and upPlayerInfo() comes last so
        // that it runs with both in place.
        global->storeAccount(info);
        fixedtext::copy(global->GetGlobalUserData()->szUserIP, fixedtext::view(info.szUserIP));
        global->upPlayerInfo();
    }
    if (m_pIGPIndividualMissionSink != nullptr) {
        // The pointer leads to data of this one answer; a sink that needs it later has to copy it.
        m_pIGPIndividualMissionSink->onGPAccountInfo(&info);
    }
}

void CGPIndividualMission::onSocketUserfangkaSuccess(const unsigned char* data, int size) {
    const auto done = wire::readAtLeast<CMD_GP_UserTransferSuccess>(MDM_GP_USER_SERVICE,
                                                                    SUB_GP_TRANSFER_SUCCESS, data, size);
    if (!done) {
        return;
    }
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    // Both balances are held in two records, the user data and the insure info. All four fields
    // are written before upPlayerInfo(), or the two records would disagree.
    global->GetGlobalUserData()->lUserScore = done->lUserScore;
    global->GetGlobalUserData()->lUserInsure = done->lUserInsure;
    global->GetUserInsureInfo()->lUserScore = done->lUserScore;
    global->GetUserInsureInfo()->lUserInsure = done->lUserInsure;
    global->upPlayerInfo();
    // The message is whatever follows the fixed struct, and it passes through utility::a_u8()
    // before the sink sees it.
    const std::string message = utility::a_u8(textAt(data, size, sizeof *done));
    if (m_pIGPIndividualMissionSink != nullptr) {
        m_pIGPIndividualMissionSink->onUserMSG(message.c_str());
    }
}

void CGPIndividualMission::onSocketUserfangkaFail(const unsigned char* data, int size) {
    if (size < 4) {
        return;
    }
    // The first four bytes are skipped unread; a packet of exactly 4 bytes is accepted and still
    // reaches the sink, with no text to show.
    const std::string message = utility::a_u8(textAt(data, size, 4));
    if (m_pIGPIndividualMissionSink != nullptr) {
        m_pIGPIndividualMissionSink->onUserMSG(message.c_str());
    }
}

void CGPIndividualMission::onSubSpreaderResoult(const unsigned char* data, int size) {
    const auto result =
        wire::readAtLeast<CMD_GP_SpreaderResoult>(MDM_GP_USER_SERVICE, SUB_GP_SPREADER_RESOULT, data, size);
    if (!result) {
        return;
    }
    // Only result code 0 changes the stored score; with another code lScore is ignored.
    if (result->lResultCode == 0) {
        CGlobalUserInfo::GetInstance()->setUserScore(result->lScore);
    }
    const std::string message = textAt(data, size, sizeof *result);
    if (m_pIGPIndividualMissionSink != nullptr) {
        m_pIGPIndividualMissionSink->onGPIndividualSuccess(m_cbMissionKind, message.c_str());
    }
}

// The server confirms a change without repeating the values, so they are taken from the record
// that was sent. It must therefore still be unchanged when the answer arrives. The gender is
// stored in each case, a text only when it was set.
void CGPIndividualMission::keepModifiedFields() {
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    tagGlobalUserData* user = global->GetGlobalUserData();
    tagIndividualUserData* individual = global->GetIndividualUserData();
    const tagModifyIndividual& record = m_kModifyIndividual;
    user->cbGender = record.cbGender;
    const std::string_view nickName = fixedtext::view(record.szNickName);
    if (!nickName.empty()) {
        // The nick name is the one text converted by utility::a_u8() on its way into the user
        // data; the others go through keepIfSet() as they are.
        fixedtext::copyUtf8(user->szNickName, utility::a_u8(nickName));
    }
    keepIfSet(individual->szUnderWrite, fixedtext::view(record.szUnderWrite));
    keepIfSet(individual->szTextType2, fixedtext::view(record.szTextType2));
    keepIfSet(individual->szTextType8, fixedtext::view(record.szTextType8));
    keepIfSet(individual->szTextType6, fixedtext::view(record.szTextType6));
    keepIfSet(individual->szMobilePhone, fixedtext::view(record.szMobilePhone));
    keepIfSet(individual->szTextType4, fixedtext::view(record.szTextType4));
    keepIfSet(individual->szTextType5, fixedtext::view(record.szTextType5));
    keepIfSet(user->szHeadHttp, fixedtext::view(record.szHeadHttp));
    keepIfSet(user->szUserChannel, fixedtext::view(record.szUserChannel));
    global->upPlayerInfo();
}

void CGPIndividualMission::onSubOperateSuccess(const unsigned char* data, int size) {
    if (size < 4) {
        return;
    }
    // The answer does not say which request it confirms, so the mission kind decides what is kept
    // locally. Local data changes before the sink is told, which lets the sink read the new values
    // from its callback.
    if (m_cbMissionKind == KIND_MODIFY) {
        keepModifiedFields();
    } else if (m_cbMissionKind == KIND_MODIFY_SPREADER) {
        CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
        global->GetGlobalUserData()->dwExtraValue2 = 1;
        global->upPlayerInfo();
    }
    // Not passed through utility::a_u8(), unlike the transfer messages, so the sink gets the text
    // in the encoding the server used.
    const std::string message = textAt(data, size, 4);
    if (m_pIGPIndividualMissionSink != nullptr) {
        m_pIGPIndividualMissionSink->onGPIndividualSuccess(m_cbMissionKind, message.c_str());
    }
}

// Leaves CGlobalUserInfo untouched, so after a refused change the old values remain; the sink
// learns the kind and the server's text.
void CGPIndividualMission::onSubOperateFailure(const unsigned char* data, int size) {
    if (size < 4) {
        return;
    }
    const std::string message = textAt(data, size, 4);
    if (m_pIGPIndividualMissionSink != nullptr) {
        m_pIGPIndividualMissionSink->onGPIndividualFailure(m_cbMissionKind, message.c_str());
    }
}

// The three list answers share readList() and differ only in the record type it fills and the sink
// method that receives the result.
void CGPIndividualMission::onSocketUserPaipanList(const unsigned char* data, int size) {
    readList<tagPrivatePaiPanRecordList>(data, size, [this](tagPrivatePaiPanRecordList& list) {
        m_pIGPIndividualMissionSink->onUserPaipanList(&list);
    });
}

void CGPIndividualMission::onSocketUserPaipanOne(const unsigned char* data, int size) {
    readList<tagPrivatePaiPanRecordOneList>(data, size, [this](tagPrivatePaiPanRecordOneList& list) {
        // Hands back the index given to getPaiPanRecordOne(), since it was never part of the
        // request packet.
        m_pIGPIndividualMissionSink->onUserPaipanOne(&list, m_iListIndex);
    });
}

void CGPIndividualMission::onSocketUserPai_Ju(const unsigned char* data, int size) {
    readList<tagPrivatePaiJuRecordList>(data, size, [this](tagPrivatePaiJuRecordList& list) {
        m_pIGPIndividualMissionSink->onUserPaiju(&list);
    });
}
