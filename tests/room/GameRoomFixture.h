#pragma once

#include "ServerItemFixture.h"
#include "engine/services/FileUtils.h"
#include "room/GameBase.h"
#include "room/GameManagerBase.h"
#include "room/IServerItem.h"
#include "shell/ScenceManagerBase.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

// A table that records what reaches it.
class RecordingTable final : public GameBase {
public:
    explicit RecordingTable(SinkEvents& events) : m_kEvents(events) {}

    void upSelfPlayerInfo() override { m_kEvents.add("table: upSelfPlayerInfo"); }
    void clearInfo() override {
        m_kEvents.add("table: clearInfo");
        GameBase::clearInfo();
    }
    void CloseGameClient() override {
        m_kEvents.add("table: CloseGameClient");
        GameBase::CloseGameClient();
    }
    // The players' user ids in list order.
    std::vector<unsigned> playerIds() const {
        std::vector<unsigned> ids;
        for (GamePlayer* p : players()) {
            ids.push_back(p->GetUserID());
        }
        return ids;
    }

protected:
    void playTalkClip(uint8_t chair, const std::string& wavPath, int frames) override {
        m_kEvents.add("table: play " + std::to_string(chair) + " " + wavPath + " " + std::to_string(frames));
    }

private:
    SinkEvents& m_kEvents;
};

// The manager with the recording table as the kernel of kind 315.
class TestGameManager final : public GameManagerBase {
public:
    TestGameManager(SinkEvents& events, RecordingTable& table) : m_kEvents(events), m_kTable(table) {}

    IClientKernelSink* CreateGame(unsigned short kindID) override {
        m_kEvents.add("manager: CreateGame " + std::to_string(kindID));
        return hasTable && kindID == kKindID ? &m_kTable : nullptr;
    }
    void loadGameBaseData(unsigned short kindID) override {
        m_kEvents.add("manager: loadGameBaseData " + std::to_string(kindID));
    }
    bool hasTable = true;

private:
    SinkEvents& m_kEvents;
    RecordingTable& m_kTable;
};

// A scene manager that counts the calls from below.
class RecordingScenes final : public ScenceManagerBase {
public:
    explicit RecordingScenes(SinkEvents& events) : m_kEvents(events) {}
    void GameBackScence() override { m_kEvents.add("scenes: GameBackScence"); }
    void InLogonScence() override { m_kEvents.add("scenes: InLogonScence"); }
    void InHomeScence() override { m_kEvents.add("scenes: InHomeScence"); }
    void HideAll(eng::Node*) override { m_kEvents.add("scenes: HideAll"); }
    void addGameNode(eng::Node*) override { m_kEvents.add("scenes: addGameNode"); }
    CPChecker* getChecker() override { return nullptr; }

private:
    SinkEvents& m_kEvents;
};

// The game manager (owning the process's server item) and a recording table,
// against the scripted game server of the server-item tests.
class GameRoomFixture : public ServerItemFixture {
protected:
    void SetUp() override {
        ServerItemFixture::SetUp();
        eng::FileUtils::instance().setWritableDir(m_kDir.path());
        table = new RecordingTable(events);
        // The table runs its own actions (the delayed exit) only inside a running scene.
        eng::Node* scene = eng::Node::create();
        eng::Director::instance().runScene(scene);
        scene->addChild(table);
        manager = new TestGameManager(events, *table);
    }
    void TearDown() override {
        manager->release();
        table->release();
        step();
        eng::FileUtils::instance().reset();
        ServerItemFixture::TearDown();
    }

    IServerItem* server() const { return IServerItem::get(); }

    // Connects through the manager and steps until the room logon finished.
    // Steps until `done` holds; the room's messages take a few frames.
    void waitFor(const std::function<bool()>& done, const char* what) {
        ASSERT_TRUE(stepUntil(done)) << what;
    }
    void managerEntersRoom(std::vector<ScriptedLogonPeer::Packet> replies) {
        serveRoom(std::move(replies));
        manager->connectGameServer(listServer(peerPort()));
        ASSERT_TRUE(stepUntil([this] { return server()->IsService(); })) << "the room logon did not finish";
    }
    // Steps `seconds` of game time in frames of `dt`, with the pauses of stepUntil.
    void advance(float seconds, float dt = 0.25f) {
        for (float done = 0; done < seconds - 1e-4f; done += dt) {
            stepUntil([] { return false; }, dt, 1);
        }
    }

    TestGameManager* manager = nullptr;  // one reference of ours
    RecordingTable* table = nullptr;     // one reference of ours
    TempDir m_kDir;
};
