#pragma once

#include "ServerItemRecorders.h"
#include "net/DF.h"
#include "plaza/CParameterGlobal.h"
#include "plaza/UserInfo.h"
#include "room/CServerItem.h"
#include "room/GameServerCommands.h"
#include "support/LogLines.h"
#include "support/PayloadBytes.h"
#include "support/PlazaFixture.h"

#include <memory>
#include <string>
#include <vector>

// The room the tests log on to and the signed-in user's identity.
inline constexpr unsigned short kKindID = 315;
inline constexpr unsigned short kServerID = 7;
inline constexpr unsigned int kMyUserID = 1234;
inline constexpr const char* kPassword = "3f1b9c0d5e7a2b4c6d8e0f1a2b3c4d5e";
inline constexpr const char* kHeadHttp = "http://heads.example/1234.png";
inline constexpr unsigned short kTables = 6;
inline constexpr unsigned short kChairs = 4;

// Main 2, sub 101.
inline loopback::Bytes configServer(unsigned short tables, unsigned short chairs) {
    return PayloadBytes(10).u16(0, tables).u16(2, chairs);
}

// Main 3, sub 100: the 78-byte head, then the nickname item.
inline PayloadBytes userHead(unsigned int userID, unsigned short table = 0xFFFF,
                             unsigned short chair = 0xFFFF, unsigned char status = US_FREE) {
    return PayloadBytes(78)
        .u32(0, userID + 50000)
        .u32(4, userID)
        .u16(21, table)
        .u16(23, chair)
        .u8(25, status);
}
inline loopback::Bytes userEnter(unsigned int userID, const std::string& nickName,
                                 unsigned short table = 0xFFFF, unsigned short chair = 0xFFFF,
                                 unsigned char status = US_FREE) {
    return userHead(userID, table, chair, status).item(10, nickName + std::string(1, '\0'));
}

// Main 3, sub 102.
inline ScriptedLogonPeer::Packet userStatus(unsigned int userID, unsigned short table, unsigned short chair,
                                            unsigned char status) {
    return packet(MDM_GR_USER, SUB_GR_USER_STATUS,
                  PayloadBytes(9).u32(0, userID).u16(4, table).u16(6, chair).u8(8, status));
}

constexpr std::uint16_t DTP_NICK_NAME = 10;

// A server item with recording sinks and kernel against a scripted game
// server on 127.0.0.1, listed in the server list as server kServerID of
// kind kKindID, with the signed-in user's identity in the global user data.
class ServerItemFixture : public PlazaFixture {
protected:
    void SetUp() override {
        PlazaFixture::SetUp();
        log = std::make_unique<LogLines>();
        userInfo = std::make_unique<UserInfo>();
        CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
        global->GetGlobalUserData()->dwUserID = kMyUserID;
        global->setPassword(kPassword);
        global->setHeadHttp(kHeadHttp);
        DF::shared()->init(kKindID, 4, 0x06060003, "mahjong");
        CParameterGlobal::Reset();
        item = std::make_unique<CServerItem>();
        item->SetServerItemSink(&itemSink);
        item->SetStringMessageSink(&stringSink);
        item->SetServerPrivateSink(&privateSink);
        item->setTopMessageView([this]() -> ITopMessageView* { return &topMessages; });
    }

    void TearDown() override {
        item.reset();
        step();  // the engine is deleted when the frame's pool drains
        if (peer != nullptr) {
            peer->release();
        }
        userInfo.reset();
        CParameterGlobal::Reset();
        log.reset();
        PlazaFixture::TearDown();
    }

    // Lists the peer as the room's game server.
    CGameServerItem* listServer(unsigned short port, unsigned short serverID = kServerID) {
        tagGameKind kind{};
        kind.wKindID = kKindID;
        CServerListData::shared()->InsertGameKind(&kind);
        tagGameServer server{};
        server.wKindID = kKindID;
        server.wServerID = serverID;
        server.wServerPort = port;
        std::snprintf(server.szServerAddr, sizeof server.szServerAddr, "%s", kHost);
        std::snprintf(server.szServerName, sizeof server.szServerName, "room %d", serverID);
        CServerListData::shared()->InsertGameServer(&server);
        return CServerListData::shared()->SearchGameServer(serverID);
    }

    // The room logon as the server answers it: success, the configuration,
    // the users (the first is me) and the logon finish.
    static std::vector<ScriptedLogonPeer::Packet> logonReplies(std::vector<loopback::Bytes> users,
                                                               unsigned short tables = kTables,
                                                               unsigned short chairs = kChairs) {
        std::vector<ScriptedLogonPeer::Packet> replies{
            packet(MDM_GR_LOGON, SUB_GR_LOGON_SUCCESS, PayloadBytes(8).u32(0, 11).u32(4, 22)),
            packet(MDM_GR_CONFIG, SUB_GR_CONFIG_COLUMN),
            packet(MDM_GR_CONFIG, SUB_GR_CONFIG_SERVER, configServer(tables, chairs)),
            packet(MDM_GR_CONFIG, SUB_GR_CONFIG_PROPERTY),
            packet(MDM_GR_CONFIG, SUB_GR_CONFIG_USER_RIGHT),
            packet(MDM_GR_CONFIG, SUB_GR_CONFIG_FINISH)};
        for (loopback::Bytes& user : users) {
            replies.push_back(packet(MDM_GR_USER, SUB_GR_USER_ENTER, std::move(user)));
        }
        replies.push_back(packet(MDM_GR_LOGON, SUB_GR_LOGON_FINISH));
        return replies;
    }

    // Serves one held connection that answers the logon request with `replies`.
    void serveRoom(std::vector<ScriptedLogonPeer::Packet> replies) {
        Connection connection;
        connection.exchanges.push_back(
            Exchange{MDM_GR_LOGON, SUB_GR_LOGON_USERID, std::nullopt, std::move(replies)});
        connection.holdOpen = true;
        serve({connection});
    }

    // Connects and steps until the room logon finished.
    void enterRoom(std::vector<loopback::Bytes> users = {userEnter(kMyUserID, "me")},
                   unsigned short tables = kTables, unsigned short chairs = kChairs) {
        serveRoom(logonReplies(std::move(users), tables, chairs));
        ASSERT_TRUE(item->ConnectServer(listServer(peerPort()), 0, 0));
        ASSERT_TRUE(stepUntil([this] { return item->IsService(); })) << "the room logon did not finish";
    }

    // Pushes the packets, then a request failure "sync", and steps until
    // the string sink has the sync text: everything before it was handled.
    void pushAndSync(std::vector<ScriptedLogonPeer::Packet> packets) {
        for (ScriptedLogonPeer::Packet& p : packets) {
            peer->push(std::move(p));
        }
        const std::string marker = "sync " + std::to_string(++m_nSyncs);
        peer->push(packet(MDM_GR_USER, SUB_GR_REQUEST_FAILURE, PayloadBytes(4).cText(marker)));
        ASSERT_TRUE(stepUntil([this, marker] { return events.has("string: system " + marker); }))
            << "the pushed packets were not all handled";
    }

    // Pushes one packet and steps until the server item closed the connection.
    void pushAndExpectClose(ScriptedLogonPeer::Packet pushed) {
        peer->push(std::move(pushed));
        EXPECT_TRUE(stepUntil([this] { return closed(); })) << "the connection stayed open";
    }

    bool closed() const { return events.has("item: OnGFServerClose CServerItem::onEventTCPSocketShut()"); }

    // Steps until the peer has `count` requests; returns them.
    std::vector<ScriptedLogonPeer::Packet> requestsAfter(std::size_t count) {
        EXPECT_TRUE(stepUntil([this, count] { return peer->requestCount() >= count; }))
            << "fewer than " << count << " requests arrived";
        return peer->requestsSoFar();
    }

    SinkEvents events;
    ItemSinkRecorder itemSink{events};
    StringSinkRecorder stringSink{events};
    PrivateSinkRecorder privateSink{events};
    KernelRecorder kernel{events};
    TopMessageRecorder topMessages;
    std::unique_ptr<LogLines> log;
    std::unique_ptr<UserInfo> userInfo;
    std::unique_ptr<CServerItem> item;

private:
    int m_nSyncs = 0;
};
