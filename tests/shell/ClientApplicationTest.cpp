/*
 * Launches the whole client on a headless host and checks what start-up leaves behind: the scene,
 * the script values, the window size and the log. Script values, window information and asset
 * folder are shared by the process, so the fixture clears them around each test. A test that
 * brings its own value files must put them in place before it launches, because they are read
 * during the launch.
 */
#include "shell/ClientApplication.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/services/FileUtils.h"
#include "room/GameManagerBase.h"
#include "room/OZGameManager.h"
#include "shell/OZGame.h"
#include "shell/WindowInfo.h"
#include "ui/ScriptData.h"
#include "ui/ScriptDataManager.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Counts what the shell forwards to it.
class CountingGameManager final : public GameManagerBase {
public:
    IClientKernelSink* CreateGame(unsigned short) override { return nullptr; }
    void loadGameBaseData(unsigned short) override {}
    // Nothing registers this manager by hand: constructing it is enough for the shell's background
    // and foreground calls to reach it.
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

// The client launched on the headless host over the project's assets (or a
// folder a test fills with its own value files).
class ClientApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptDataManager::getInterface()->clear(); }
    // The host goes first because it runs the application that uses the rest. WindowInfo may not
    // exist if the launch failed, and deleting null does nothing. The temporary folder is removed
    // only if the test made one.
    void TearDown() override {
        m_host.reset();
        delete WindowInfo::Existing();
        ScriptDataManager::getInterface()->clear();
        eng::FileUtils::instance().reset();
        if (!m_assets.empty()) {
            fs::remove_all(m_assets);
        }
    }

    // False if either the host could not be made or the application refused to start.
    bool launch() {
        m_host = eng::HeadlessHost::create(m_app);
        return m_host != nullptr && m_host->launch();
    }

    // An assets folder holding only the given value files.
    void useAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        std::string pattern = (fs::temp_directory_path() / "client-assets-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer, and the string then holds the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_assets = pattern;
        for (const auto& [name, text] : files) {
            fs::create_directories((m_assets / name).parent_path());
            std::ofstream(m_assets / name, std::ios::binary) << text;
        }
        // Must come before launch(), which reads the value files from this folder.
        eng::FileUtils::instance().setAssetsDir(m_assets.string());
    }

    // Null unless the running scene has exactly one child and that child is an OZGame, so a
    // non-null result proves both.
    static OZGame* mainLayer() {
        eng::Node* scene = eng::Director::instance().getRunningScene();
        if (scene == nullptr || scene->getChildrenCount() != 1) {
            return nullptr;
        }
        return dynamic_cast<OZGame*>(scene->getChildren()[0]);
    }

    // Declared before the host, which is created from it, so that it is destroyed after the host.
    ClientApplication m_app;
    std::unique_ptr<eng::HeadlessHost> m_host;
    fs::path m_assets;
};

TEST_F(ClientApplicationTest, LaunchRunsOneSceneWithTheMainLayerAfterReadingTheValues) {
    // Made before the launch so that it catches the lines written during start-up.
    LogLines log;
    ASSERT_TRUE(launch());
    EXPECT_EQ(m_app.windowConfig().title, "GameBase");
    EXPECT_DOUBLE_EQ(eng::Director::instance().getAnimationInterval(), 1.0 / 60);
    ASSERT_NE(mainLayer(), nullptr) << "the scene's only child is OZGame";

    EXPECT_EQ(ScriptData<int>("UseWidth").Value(), 1280);
    EXPECT_EQ(ScriptData<int>("UseHeight").Value(), 720);
    ASSERT_NE(WindowInfo::Existing(), nullptr);
    // The size comes from UseWidth and UseHeight, so it is right only if the files were read
    // first. The centre is half of it: 1280 / 2 = 640 and 720 / 2 = 360.
    EXPECT_EQ(WindowInfo::Existing()->getUseSize(), eng::Size(1280, 720))
        << "WindowInfo is made after the value files are read";
    EXPECT_EQ(WindowInfo::Existing()->getCenter(), eng::Vec2(640, 360));

    EXPECT_TRUE(log.contains("OZGame: Script/orlenta/OZScriptValue.xml: "));
    EXPECT_TRUE(log.contains("OZGame: Script/orlenta/OZScriptValueStr.xml: "));
    EXPECT_TRUE(log.contains("OZGame: Script/AllScriptValueStr.xml: "));
    EXPECT_FALSE(log.contains("not read whole")) << "the shipped value files are well formed";
    EXPECT_TRUE(log.hasLine("OZGame: UseWidth 1280, UseHeight 720, Port 18600"));

    eng::Node* scene = eng::Director::instance().getRunningScene();
    EXPECT_EQ(m_host->step(3), 3);
    EXPECT_EQ(eng::Director::instance().getRunningScene(), scene) << "the scene is never replaced";
}

// The port of the value file is the dev server's logon port of the
// deployment file, so that the two never drift apart.
TEST_F(ClientApplicationTest, PortIsTheLogonPortOfTheDeploymentFile) {
    std::ifstream ini(std::string(MAHJONG_SOURCE_DIR) + "/config/deployment.ini");
    ASSERT_TRUE(ini.is_open());
    std::string line;
    std::string section;
    int port = 0;
    // A small reader for one key. It remembers the latest section line and takes a port only
    // inside [logon_server], since other sections may have a port of their own.
    while (std::getline(ini, line)) {
        if (line.starts_with("[")) {
            section = line;
        } else if (section == "[logon_server]" && line.starts_with("port")) {
            // The number starts after the equals sign and atoi skips blanks, so "port = 18600"
            // gives 18600.
            port = std::atoi(line.substr(line.find('=') + 1).c_str());
        }
    }
    // Text that is not a number gives 0, as does a missing key, and fails here rather than in the
    // comparison below.
    ASSERT_GT(port, 0);
    ASSERT_TRUE(launch());
    EXPECT_EQ(ScriptData<int>("Port").Value(), port);
}

// Sends one full touch at the centre of the 1280 by 720 screen. No touch may remain active after
// its end.
TEST_F(ClientApplicationTest, MainLayerTakesTouchesWithoutConsumingThem) {
    ASSERT_TRUE(launch());
    for (auto kind : {eng::HostEvent::Kind::TouchBegan, eng::HostEvent::Kind::TouchMoved,
                      eng::HostEvent::Kind::TouchEnded}) {
        eng::HostEvent event;
        event.kind = kind;
        event.point = {640, 360};
        m_host->send(event);
    }
    EXPECT_EQ(m_host->step(1), 1);
    EXPECT_EQ(eng::Director::instance().getEventDispatcher().getActiveTouchCount(), 0);
}

// Pausing has to work with no game manager to forward to. The launch has already made one, so it
// is removed first.
TEST_F(ClientApplicationTest, BackgroundWithoutAGameManagerOnlyStopsDrawing) {
    ASSERT_TRUE(launch());
    EXPECT_NE(GameManagerBase::getInstance(), nullptr) << "the scene manager made it";
    OZGameManager::Reset();
    ASSERT_EQ(GameManagerBase::getInstance(), nullptr);
    m_host->enterBackground();
    EXPECT_TRUE(eng::Director::instance().isAnimationPaused());
    // Frames still run while drawing is paused, so step reports both of them.
    EXPECT_EQ(m_host->step(2), 2) << "the frame loop goes on in the background";
    m_host->enterForeground();
    EXPECT_FALSE(eng::Director::instance().isAnimationPaused());
}

TEST_F(ClientApplicationTest, BackgroundAndForegroundReachTheGameManager) {
    ASSERT_TRUE(launch());
    // Made after the launch, so that it takes over from the manager the scene manager created.
    CountingGameManager manager;
    m_host->enterBackground();
    EXPECT_EQ(manager.background, 1);
    EXPECT_EQ(manager.foreground, 0);
    m_host->enterForeground();
    EXPECT_EQ(manager.foreground, 1);
    EXPECT_FALSE(eng::Director::instance().isAnimationPaused());
}

TEST_F(ClientApplicationTest, ExitGameEndsTheMainLoop) {
    ASSERT_TRUE(launch());
    ASSERT_NE(mainLayer(), nullptr);
    mainLayer()->ExitGame();
    // Step returns the number of frames it ran. None run once the end has been asked for.
    EXPECT_EQ(m_host->step(5), 0);
    EXPECT_TRUE(eng::Director::instance().isEnding());
}

// Welcome is in both text files and Shared in the common one alone. The region's file is read
// first and its value is kept, so the common file fills gaps but does not replace anything.
TEST_F(ClientApplicationTest, RegionValuesWinOverTheCommonFile) {
    const char* head = "<?xml version=\"1.0\"?>\n<ScriptValues>\n";
    useAssets({{"Script/orlenta/OZScriptValue.xml",
                std::string(head) + "<ScriptValueInt Key=\"UseWidth\" Value=\"1280\"/>\n"
                                    "<ScriptValueInt Key=\"UseHeight\" Value=\"720\"/>\n</ScriptValues>\n"},
               {"Script/orlenta/OZScriptValueStr.xml",
                std::string(head) + "<ScriptValueStr Key=\"Welcome\" Value=\"region\"/>\n</ScriptValues>\n"},
               {"Script/AllScriptValueStr.xml",
                std::string(head) + "<ScriptValueStr Key=\"Welcome\" Value=\"common\"/>\n"
                                    "<ScriptValueStr Key=\"Shared\" Value=\"common\"/>\n</ScriptValues>\n"}});
    ASSERT_TRUE(launch());
    EXPECT_EQ(ScriptData<std::string>("Welcome").Value(), "region");
    EXPECT_EQ(ScriptData<std::string>("Shared").Value(), "common");
}

// A value file that is missing, not XML, or cut off: what was read before it
// stays, the files after it are read, and the client starts all the same.
struct BrokenStartCase {
    const char* name;
    const char* strFile;  // the rule set's text file; null: missing
};

class BrokenValueFileStartTest : public ClientApplicationTest,
                                 public ::testing::WithParamInterface<BrokenStartCase> {};

// Only the region's text file is damaged. The number file before it and the common file after it
// are sound, and the values of both must be there, with the window size still taken from the
// first.
TEST_P(BrokenValueFileStartTest, StartsWithEveryValueReadBeforeTheFault) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"Script/orlenta/OZScriptValue.xml",
         "<ScriptValues><ScriptValueInt Key=\"UseWidth\" Value=\"1280\"/>"
         "<ScriptValueInt Key=\"UseHeight\" Value=\"720\"/></ScriptValues>"},
        {"Script/AllScriptValueStr.xml",
         "<ScriptValues><ScriptValueStr Key=\"Common\" Value=\"ok\"/></ScriptValues>"}};
    // For the null case no file is written, which makes it missing rather than empty.
    if (GetParam().strFile != nullptr) {
        files.emplace_back("Script/orlenta/OZScriptValueStr.xml", GetParam().strFile);
    }
    useAssets(files);
    LogLines log;
    ASSERT_TRUE(launch());
    EXPECT_NE(mainLayer(), nullptr);
    EXPECT_EQ(ScriptData<int>("UseWidth").Value(), 1280);
    EXPECT_EQ(ScriptData<std::string>("Common").Value(), "ok") << "the next file is still read";
    EXPECT_TRUE(log.contains("OZScriptValueStr.xml")) << "the fault is reported";
    EXPECT_EQ(WindowInfo::Existing()->getUseSize(), eng::Size(1280, 720));
    EXPECT_EQ(m_host->step(2), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenValueFileStartTest,
    ::testing::Values(BrokenStartCase{"Missing", nullptr}, BrokenStartCase{"NotXml", "\x01\x02 not xml"},
                      BrokenStartCase{"CutOff",
                                      "<ScriptValues><ScriptValueStr Key=\"Early\" Value=\"x\"/><Scri"}),
    [](const auto& row) { return std::string(row.param.name); });

// The cut falls inside the third entry. The two complete entries before it still set the window
// size, and the half-read key must leave no entry at all.
TEST_F(ClientApplicationTest, CutOffFileKeepsTheValuesBeforeTheCut) {
    useAssets({{"Script/orlenta/OZScriptValue.xml",
                "<ScriptValues><ScriptValueInt Key=\"UseWidth\" Value=\"1280\"/>"
                "<ScriptValueInt Key=\"UseHeight\" Value=\"720\"/><ScriptValueInt Key=\"Po"}});
    ASSERT_TRUE(launch());
    EXPECT_EQ(WindowInfo::Existing()->getUseSize(), eng::Size(1280, 720));
    // Asks the list itself whether the key is there, so that an absent value cannot be confused
    // with a default one.
    EXPECT_EQ(ScriptDataManager::S_LIST<int>().count("Port"), 0u);
}

}  // namespace
