// Arbitrary replies of the logon server fed to the read handlers of the
// login, individual, notice and in-game-server missions. Input: one byte
// choosing the mission (low two bits) and, for the individual mission, the
// request in progress (next three bits); 16-bit main and sub; the payload.
// The payload sits in a buffer of exactly its size, so a read past it is
// caught by the address sanitizer. The sinks walk everything they are given.
#include "plaza/CGPIndividualMission.h"
#include "plaza/CGPLoginMission.h"
#include "plaza/CGPublicNoticMission.h"
#include "plaza/CGUserInGameServerInfo.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/CServerListData.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::size_t g_sink = 0;

void touch(const char* text) {
    if (text != nullptr) {
        g_sink = g_sink + std::strlen(text);
    }
}

void touch(const std::string& text) {
    g_sink = g_sink + text.size();
}

class LoginSink : public IGPLoginMissionSink {
public:
    void onGPLoginFailure(unsigned int, const char* message) override { touch(message); }
};

class IndividualSink : public IGPIndividualMissionSink {
public:
    void onGPAccountInfo(CMD_GP_UserAccountInfo* info) override { g_sink = g_sink + info->cbGender; }
    void onGPAccountInfoHttpIP(unsigned int, std::string ip, std::string head) override {
        touch(ip);
        touch(head);
    }
    void onGPIndividualSuccess(int, const char* message) override { touch(message); }
    void onGPIndividualFailure(int, const char* message) override { touch(message); }
    void onUserPaipanList(tagPrivatePaiPanRecordList* list) override { g_sink = g_sink + list->kList.size(); }
    void onUserPaipanOne(tagPrivatePaiPanRecordOneList* list, int) override {
        for (const tagPrivatePaiPanRecordOne& room : list->kList) {
            for (const std::string& name : room.kNickName) {
                touch(name);
            }
            touch(room.kGameTimes);
        }
    }
    void onUserPaiju(tagPrivatePaiJuRecordList* list) override {
        for (const tagPrivatePaiJuRecord& game : list->kList) {
            unsigned char tiles[tagPrivatePaiJuRecord::kMaxHandTiles];
            for (int chair = 0; chair < tagPrivatePaiJuRecord::kChairs; ++chair) {
                g_sink = g_sink + static_cast<std::size_t>(game.getHandTiles(chair, tiles));
            }
        }
    }
    void onUserMSG(const char* message) override { touch(message); }
};

class NoticeSink : public CGPublicNoticMissionSink {
public:
    void onGPPublicNoticeResult(std::string key, int, const char* text) override {
        touch(key);
        touch(text);
    }
};

class InGameSink : public ICGUserInGameServerInfoSink {
public:
    void onUserInGameServerID(CMD_GP_InGameSeverID* info) override { g_sink = g_sink + info->dwServerID; }
};

// No cipher material is installed, so starting a request never opens a socket.
struct Missions {
    Missions() {
        login.setMissionSink(&loginSink);
        individual.setMissionSink(&individualSink);
        notice.setMissionSink(&noticeSink);
        inGame.setMissionSink(&inGameSink);
    }

    CGPLoginMission login{"127.0.0.1", 1};
    CGPIndividualMission individual{"127.0.0.1", 1};
    CGPublicNoticMission notice{"127.0.0.1", 1};
    CGUserInGameServerInfo inGame{"127.0.0.1", 1};
    LoginSink loginSink;
    IndividualSink individualSink;
    NoticeSink noticeSink;
    InGameSink inGameSink;
};

// Puts the individual mission into one of its request kinds.
void chooseRequest(CGPIndividualMission& mission, int request) {
    switch (request) {
        case 0:
            mission.query(7, true);
            break;
        case 1:
            mission.queryAccountInfo(-1);
            break;
        case 2: {
            tagModifyIndividual record;
            std::memset(&record, 'x', sizeof record);  // every field full, none terminated
            mission.modify(record);
            break;
        }
        case 3:
            mission.modifySpreader("spreader");
            break;
        case 4:
            mission.getPaiPanRecordList(7);
            break;
        case 5:
            mission.getPaiPanRecordOne(3, 1, 2);
            break;
        case 6:
            mission.getPaiJu_Record(1, 2, 3);
            break;
        default:
            mission.fangkaZhuanZhang(CMD_GP_UserTransferScore{});
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Missions missions;
    if (size < 5) {
        return 0;
    }
    const int which = data[0] & 3;
    const int main = data[1] | data[2] << 8;
    const int sub = data[3] | data[4] << 8;
    const std::vector<uint8_t> payload(data + 5, data + size);
    // Exactly the payload's size on the heap, as the engine hands it over.
    auto* exact = payload.empty() ? nullptr : static_cast<uint8_t*>(std::malloc(payload.size()));
    if (exact != nullptr) {
        std::memcpy(exact, payload.data(), payload.size());
    }
    const int payloadSize = static_cast<int>(payload.size());
    switch (which) {
        case 0:
            missions.login.onEventTCPSocketRead(main, sub, exact, payloadSize);
            break;
        case 1:
            chooseRequest(missions.individual, (data[0] >> 2) & 7);
            missions.individual.onEventTCPSocketRead(main, sub, exact, payloadSize);
            break;
        case 2:
            missions.notice.PublicNotice(std::string(40, 'k'));
            missions.notice.onEventTCPSocketRead(main, sub, exact, payloadSize);
            break;
        default:
            missions.inGame.onEventTCPSocketRead(main, sub, exact, payloadSize);
            break;
    }
    std::free(exact);
    // The process-wide data must not grow without bound over a long run.
    if (CServerListData::shared()->GetGameServerCount() > 4096) {
        CServerListData::Reset();
    }
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    return 0;
}
