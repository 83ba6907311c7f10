#pragma once

#include "net/CSocketMission.h"
#include "plaza/IGPLoginMissionSink.h"
#include "plaza/LogonRecords.h"

#include <memory>
#include <set>

// Signs the user in to the logon server. A request operation stores its
// record and kind and connects; the link sends the record; the success
// reply fills the global user data, the list replies fill the server list,
// and the logon finish closes the connection and reports. After a failure
// reply the connection stays open until the server closes it or the next
// request reuses it.
class CGPLoginMission final : public CSocketMission {
public:
    CGPLoginMission(const char* address, int port);
    ~CGPLoginMission() override;

    // Not owned, may be null.
    void setMissionSink(IGPLoginMissionSink* sink) { m_pIGPLoginMissionSink = sink; }

    void loginAccount(const CMD_GP_LogonAccounts& logonAccounts);
    void loginGameID(const CMD_GP_LogonByUserID& logonByUserID);
    void registerServer(const CMD_GP_RegisterAccounts& registerAccounts);
    void updateOnlineInfo();
    // False, and nothing started, for a kind id asked for before.
    bool updateServerInfo(unsigned short kindID);
    // Writes the plaza version into the record.
    void loginVisitor(const CMD_GP_VisitorLogon& visitorLogon);

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int errorCode) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int dataSize) override;

private:
    enum MissionKind : unsigned char {
        MISSION_NONE = 0,
        MISSION_LOGIN_ACCOUNT = 1,
        MISSION_LOGIN_GAMEID = 2,
        MISSION_REGISTER = 3,
        MISSION_UPDATE_INFO = 4,
        MISSION_SERVER_INFO = 5,
        MISSION_LOGIN_VISITOR = 6,
    };

    void sendLoginAccount(CMD_GP_LogonAccounts& logonAccounts);
    void sendLoginGameID(const CMD_GP_LogonByUserID& logonByUserID);
    void sendRegisterPacket(CMD_GP_RegisterAccounts& registerAccounts);
    void sendUpdateOnlineInfoPacket();
    void sendUpdateServerInfo();
    void sendLoginVisitor(CMD_GP_VisitorLogon& visitorLogon);
    // The global user data keeps the password of the logon in progress.
    void keepPassword(const char* password, int width);

    bool onSocketMainLogon(int sub, const unsigned char* data, int size);
    bool onSocketMainServerList(int sub, const unsigned char* data, int size);

    bool onSocketSubLogonSuccess(const unsigned char* data, int size);
    bool onSocketSubLogonFailure(const unsigned char* data, int size);
    bool onSocketSubSaveWXInfo(const unsigned char* data, int size);
    bool onSocketSubLogonFinish();
    bool onSocketSubMatchSignupInfo(const unsigned char* data, int size);
    bool onSocketSubUpdateNotify();

    bool onSocketListKind(const unsigned char* data, int size);
    bool onSocketListServer(const unsigned char* data, int size);
    bool onSocketListMatch(const unsigned char* data, int size);

    IGPLoginMissionSink* m_pIGPLoginMissionSink = nullptr;  // not owned
    unsigned char m_cbMissionType = MISSION_NONE;
    std::unique_ptr<CMD_GP_LogonAccounts> m_pLogonAccounts;  // made on first use, then kept
    CMD_GP_LogonByUserID m_kLogonByUserID{};
    CMD_GP_RegisterAccounts m_kRegisterAccounts{};
    CMD_GP_VisitorLogon m_kVisitorLogon{};
    std::set<unsigned short> m_kUpdateKindIDs;
};
