// Signs in against the real dev server through the login mission, then
// connects the server item to the dev server's game server and creates a
// private room on its announcement, as the table scene does: the server
// seats me and the game starts; once the game frame is ready the room
// information reaches the kernel.
#include "ServerItemRecorders.h"
#include "net/DF.h"
#include "plaza/CGPLoginMission.h"
#include "plaza/CParameterGlobal.h"
#include "plaza/UserInfo.h"
#include "room/CServerItem.h"
#include "room/GameServerCommands.h"
#include "support/DevServerProcess.h"
#include "support/LoginRecorder.h"
#include "support/PlazaFixture.h"
#include "support/ScreenRecords.h"

#include <memory>
#include <string>

namespace {

const std::string kOpenID = "openid-room-integration";
const std::string kUnionID = "unionid-room-integration";

// Registers the account the server does not know yet, as the logon screen does.
class RegisteringRecorder : public LoginRecorder {
public:
    explicit RegisteringRecorder(CGPLoginMission& mission) : m_rMission(mission) {}
    void onGPLoginFailure(unsigned int code, const char* message) override {
        LoginRecorder::onGPLoginFailure(code, message);
        if (code == 1 || code == 3) {
            m_rMission.registerServer(screenRegisterRecord(kOpenID, kUnionID, 1, "Room"));
        }
    }

private:
    CGPLoginMission& m_rMission;
};

class DevServerRoomTest : public PlazaFixture {
protected:
    void SetUp() override {
        PlazaFixture::SetUp();
        CParameterGlobal::Reset();
        ASSERT_TRUE(server.start()) << server.log();
        DF::shared()->init(315, 4, 0x06060003, "mahjong");
    }
    void TearDown() override {
        CParameterGlobal::Reset();
        PlazaFixture::TearDown();
    }

    void signIn() {
        CGPLoginMission mission(kHost, server.logonPort());
        RegisteringRecorder recorder(mission);
        mission.setMissionSink(&recorder);
        mission.loginAccount(screenLogonRecord(kOpenID, kUnionID));
        ASSERT_TRUE(stepUntil([&] { return recorder.has("complete"); }, 1.0f / 60, 5000)) << server.log();
        ASSERT_NE(CGlobalUserInfo::GetInstance()->getUserID(), 0u);
    }

    DevServerProcess server{{"--game-servers", "1", "--bot-delay", "600"}};
};

TEST_F(DevServerRoomTest, CreatesARoomOnTheAnnouncementAndIsSeated) {
    UserInfo userInfo;
    signIn();
    CGameServerItem* gameServer = CServerListData::shared()->SearchGameServer(1);
    ASSERT_NE(gameServer, nullptr) << "the logon lists game server 1";
    EXPECT_EQ(gameServer->m_GameServer.wServerPort, server.gamePort(1));

    SinkEvents events;
    ItemSinkRecorder itemSink(events);
    StringSinkRecorder stringSink(events);
    PrivateSinkRecorder privateSink(events);
    KernelRecorder kernel(events);
    auto item = std::make_unique<CServerItem>();
    item->SetServerItemSink(&itemSink);
    item->SetStringMessageSink(&stringSink);
    item->SetServerPrivateSink(&privateSink);
    // As the table: the create request (4 hands, game type 6) goes out on the announcement.
    privateSink.onPrivateInfo = [&item] {
        CMD_GR_Create_Private create{};
        create.bPlayCoutIdex = 0;
        create.bGameTypeIdex = 6;
        item->SendSocketData(MDM_GR_PRIVATE, SUB_GR_CREATE_PRIVATE, &create, sizeof create);
    };
    // As the game manager: the seated player gets the table as kernel.
    itemSink.onStartGame = [&item, &kernel] {
        item->SetClientKernelSink(&kernel);
        item->OnGFGameReady();
    };

    ASSERT_TRUE(item->ConnectServer(gameServer, 0, 0));
    ASSERT_TRUE(stepUntil([&] { return events.has("item: StartGame"); }, 1.0f / 60, 5000)) << server.log();

    EXPECT_TRUE(item->IsService());
    IClientUserItem* me = item->GetMeUserItem();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->GetUserID(), CGlobalUserInfo::GetInstance()->getUserID());
    EXPECT_NE(me->GetTableID(), 0xFFFF);
    EXPECT_EQ(me->GetChairID(), 0) << "the creator sits at chair 0";
    EXPECT_EQ(item->GetTableViewFrame().GetClientUserItem(me->GetTableID(), 0), me);
    EXPECT_TRUE(events.has("private: OnSocketSubPrivateInfo"));
    EXPECT_TRUE(events.has("private: OnSocketSubPrivateCreateSuceess"));
    EXPECT_FALSE(events.has("string: prompt InGame 1"));

    ASSERT_TRUE(stepUntil([&] { return events.has("kernel: OnSocketSubPrivateRoomInfo"); }, 1.0f / 60, 5000))
        << server.log();
    const unsigned int roomNumber = privateSink.roomInfo.dwRoomNum;
    EXPECT_GE(roomNumber, 110000u) << "server 1 hosts rooms 110000 and up";
    EXPECT_LT(roomNumber, 120000u);
    EXPECT_EQ(static_cast<unsigned int>(privateSink.roomInfo.dwCreateUserID), me->GetUserID());
    EXPECT_FALSE(events.has("item: OnGFServerClose CServerItem::onEventTCPSocketShut()")) << server.log();
    item.reset();
}

}  // namespace
