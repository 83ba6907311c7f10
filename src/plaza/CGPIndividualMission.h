#pragma once

#include "net/CSocketMission.h"
#include "plaza/IGPIndividualMissionSink.h"
#include "plaza/IndividualRecords.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Everything the client asks the logon server about one user after logon:
// account information, personal data, profile changes, the spreader, the
// room-card transfer and the game records. Each request is a short
// connection: the kind is stored, the link sends the request, and the
// first answer closes the connection before it is handled. A request made
// while one runs replaces the stored kind. Connection failures are only
// logged; the caller's waiting state ends by its own time-out.
class CGPIndividualMission final : public CSocketMission {
public:
    enum Kind : uint8_t {
        KIND_NONE = 0,
        KIND_QUERY_INFO = 1,
        KIND_QUERY_ACCOUNT_INFO = 2,
        KIND_MODIFY = 3,
        KIND_MODIFY_SPREADER = 4,
        KIND_PAIPAN_LIST = 5,
        KIND_PAIPAN_ONE = 6,
        KIND_PAIJU = 7,
        KIND_TRANSFER = 8,
    };
    // Room for the items behind the modify request's fixed part.
    static constexpr int kModifyItemRoom = 20434;

    CGPIndividualMission(const char* address, int port);

    // Not owned, may be null.
    void setMissionSink(IGPIndividualMissionSink* sink) { m_pIGPIndividualMissionSink = sink; }

    // Personal data of a user (sub 302); the flag has no effect.
    void query(int userID, bool flag);
    // Account information (sub 304); a negative id asks for the own user.
    void queryAccountInfo(int userID);
    // Profile changes (sub 303): each starts from an empty record.
    void modifyHeadHttp(std::string headHttp);
    void modifyPhoneNumber(std::string phoneNumber);
    void modifyUserChannel(std::string channel);
    // With the gender the global user data holds.
    void modifyName(std::string nickName);
    void modifyGender(unsigned char gender);
    void modify(std::string nickName, unsigned char gender);
    void modify(const tagModifyIndividual& modifyIndividual);
    void modifySpreader(std::string spreader);
    void getPaiPanRecordList(unsigned int userID);
    // The index comes back with the answer.
    void getPaiPanRecordOne(int index, unsigned int recordID, unsigned int createUserID);
    void getPaiJu_Record(unsigned int recordID, unsigned int gameStartTime, unsigned int detailValue);
    void fangkaZhuanZhang(CMD_GP_UserTransferScore transfer);

    int kind() const { return m_cbMissionKind; }
    const tagModifyIndividual& modifyRecord() const { return m_kModifyIndividual; }

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int errorCode) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int dataSize) override;

private:
    void request(Kind kind);
    void sendModify();
    void sendSpreader();
    void sendValues(int sub, std::initializer_list<uint32_t> values);

    void onSubUserIndividual(const unsigned char* data, int size);
    void onSubUserAccountInfo(const unsigned char* data, int size);
    void onSocketUserfangkaSuccess(const unsigned char* data, int size);
    void onSocketUserfangkaFail(const unsigned char* data, int size);
    void onSubSpreaderResoult(const unsigned char* data, int size);
    void onSubOperateSuccess(const unsigned char* data, int size);
    void onSubOperateFailure(const unsigned char* data, int size);
    void onSocketUserPaipanList(const unsigned char* data, int size);
    void onSocketUserPaipanOne(const unsigned char* data, int size);
    void onSocketUserPai_Ju(const unsigned char* data, int size);
    // Reads a record list from an answer's stream and hands it to `deliver`
    // when a sink is set.
    template <class List, class Deliver>
    void readList(const unsigned char* data, int size, Deliver deliver) {
        datastream stream(data, size);
        List list;
        list.StreamValue(stream, false);
        if (m_pIGPIndividualMissionSink != nullptr) {
            deliver(list);
        }
    }
    // The modify record's texts, now in force, into the global user data.
    void keepModifiedFields();

    IGPIndividualMissionSink* m_pIGPIndividualMissionSink = nullptr;  // not owned
    uint8_t m_cbMissionKind = KIND_NONE;
    uint32_t m_dwUserID = 0;
    uint32_t m_dwRecordID = 0;
    uint32_t m_dwRecordValue = 0;  // creator id, or a game's start time
    uint32_t m_dwDetailValue = 0;
    int m_iListIndex = 0;
    std::string m_kSpreader;
    CMD_GP_UserTransferScore m_kTransfer{};
    tagModifyIndividual m_kModifyIndividual{};
};
