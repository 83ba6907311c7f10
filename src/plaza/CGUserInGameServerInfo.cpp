/*
 * Sends a user id and passes the answer to the sink through functions registered with
 * CCallMission. The constructor ties the reply's sub command to Net_InGameServerID, and
 * PerformInGameServerID registers the send before it starts the connection.
 */
#include "plaza/CGUserInGameServerInfo.h"

#include "net/PacketRead.h"
#include "net/WireBytes.h"

CGUserInGameServerInfo::CGUserInGameServerInfo(const char* address, int port)
    : CCallMission("CGUserInGameServerInfo", address, port) {
    addNetCall([this](void* data, int size) { Net_InGameServerID(data, size); }, SUB_GP_QUERY_INGAME_SEVERID);
}

void CGUserInGameServerInfo::PerformInGameServerID(int userID) {
    // The id is captured by value, since the function can run after this call has returned.
    addLinkCallFun([this, userID] {
        unsigned char payload[4];
        wire::store32(payload, static_cast<uint32_t>(userID));
        send(MDM_GP_USER_SERVICE, SUB_GP_QUERY_INGAME_SEVERID, payload, sizeof payload);
    });
    start();
}

void CGUserInGameServerInfo::Net_InGameServerID(void* data, int size) {
    auto info =
        wire::readExact<CMD_GP_InGameSeverID>(MDM_GP_USER_SERVICE, SUB_GP_QUERY_INGAME_SEVERID, data, size);
    if (!info) {
        return;
    }
    stop();
    if (m_pCGUserInGameServerInfoSink != nullptr) {
        // Points at a local, so it is valid only during the call.
        m_pCGUserInGameServerInfoSink->onUserInGameServerID(&*info);
    }
}
