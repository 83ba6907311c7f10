/*
 * Checks how OZGameManager picks up a table registered for the mahjong kind, enters it, passes
 * hide calls on to it and sets the global game facts. Tables come from a static registry of
 * factories, so a test registers its table and creates the scene recorder before it constructs the
 * manager, which adds the table's node in its constructor. The fake table and the scene recorder
 * write to one event log.
 */
#include "room/OZGameManager.h"

#include <gtest/gtest.h>

#include "GameRoomFixture.h"
#include "net/DF.h"

namespace {

// A registered table that records what the manager asks of it.
class FakeTable final : public IGameTable {
public:
    explicit FakeTable(SinkEvents& events) : m_kKernel(events), m_kEvents(events) {}
    // The recording scene manager ignores the node it is given, so null is enough here.
    eng::Node* getTableNode() override { return nullptr; }
    IClientKernelSink* getKernelSink() override { return &m_kKernel; }
    void EnterScence() override { m_kEvents.add("table: EnterScence"); }
    void HideAll() override { m_kEvents.add("table: HideAll"); }
    void HideFenXiang(bool visible) override {
        m_kEvents.add("table: HideFenXiang " + std::to_string(visible));
    }

    // Public so that a test can compare its address with what CreateGame returns.
    KernelRecorder m_kKernel;

private:
    SinkEvents& m_kEvents;
};

class OZGameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::instance().purge();
        OZGameManager::clearGameTables();
    }
    void TearDown() override {
        // The registered factory captures a table local to the test body, which is gone by now, so
        // it must not stay in the registry for a later test.
        OZGameManager::clearGameTables();
        eng::Director::instance().purge();
    }

    SinkEvents events;
    UserInfo userInfo;
};

TEST_F(OZGameManagerTest, WithoutARegisteredTableThereIsNoGame) {
    OZGameManager manager;
    EXPECT_EQ(manager.table(), nullptr);
    EXPECT_EQ(manager.CreateGame(OZGameManager::kMahjongKind), nullptr);
    // Must cope with a null table.
    manager.HideAll();  // nothing to hide, nothing breaks
}

TEST_F(OZGameManagerTest, TheMahjongTableIsAddedAtConstructionAndEnteredForItsKindOnly) {
    FakeTable table(events);
    OZGameManager::registerGameTable(OZGameManager::kMahjongKind, [&] { return &table; });
    RecordingScenes scenes(events);
    OZGameManager manager;
    EXPECT_EQ(OZGameManager::Existing(), &manager);
    EXPECT_EQ(GameManagerBase::getInstance(), &manager);
    EXPECT_TRUE(events.has("scenes: addGameNode"));

    // A neighbouring kind number: the table exists, yet it must be neither returned nor entered.
    EXPECT_EQ(manager.CreateGame(316), nullptr);
    EXPECT_FALSE(events.has("table: EnterScence"));
    EXPECT_EQ(manager.CreateGame(OZGameManager::kMahjongKind), &table.m_kKernel);
    // One line for the refused kind 316 and one for 315. The count is taken before the manager's
    // own HideAll is called.
    EXPECT_EQ(events.count("scenes: HideAll"), 2) << "every kind hides the screens first";
    EXPECT_TRUE(events.has("table: EnterScence"));

    manager.HideAll();
    manager.HideFenXiang(true);
    EXPECT_TRUE(events.has("table: HideAll"));
    EXPECT_TRUE(events.has("table: HideFenXiang 1"));
}

TEST_F(OZGameManagerTest, OnlyTheMahjongKindSetsTheGameFacts) {
    OZGameManager manager;
    // These values all differ from the mahjong ones, so the kind still reading 1 after loading 316
    // shows that the call left it alone.
    DF::shared()->init(1, 2, 3, "other");
    manager.loadGameBaseData(316);
    EXPECT_EQ(DF::shared()->GetGameKindID(), 1);
    manager.loadGameBaseData(OZGameManager::kMahjongKind);
    EXPECT_EQ(DF::shared()->GetGameKindID(), 315);
    EXPECT_EQ(DF::shared()->GetGamePlayer(), 4);
    EXPECT_EQ(DF::shared()->GetGameVersion(), 0x06060003);
    EXPECT_EQ(DF::shared()->GetGameName(), "Game");
}

}  // namespace
