// The scene manager's start: the screens under its root and the
// configuration chain, against the real dev server and against a scripted
// HTTP server for the replies the dev server never gives.
#include "ScreensFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "layers/CPChecker.h"
#include "screens/OZLogonScence.h"
#include "shell/OZScenceManager.h"
#include "support/DevServerProcess.h"
#include "support/PictureServer.h"
#include "web/ImagicDownManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr char kAddress[] = "/TarnQiPai/ServerAndriodNew12.txt";
constexpr char kNotice[] = "/TarnQiPai/GongGao.txt";
constexpr char kLogos[] = "/TarnQiPai/Png.txt";

class OZScenceManagerTest : public ScreensFixture {
protected:
    // A stored 1 marks a logo as already downloaded, and the settings store is shared between
    // tests. Without this reset an earlier test could make a later one skip its downloads.
    void SetUp() override {
        ScreensFixture::SetUp();
        for (const char* logo : {"Logo1.png", "Logo2.png", "ok.png"}) {
            eng::SettingsStore::instance().setInt(logo, 0);
        }
    }
    // The manager works on nodes of the scene, so it goes before the base purges the scene and
    // ends the singletons.
    void TearDown() override {
        manager.reset();
        ScreensFixture::TearDown();
    }

    // A manager under the scene, as the main layer makes it.
    void start() { manager = std::make_unique<OZScenceManager>(scene); }
    // Valid only after start(), since the manager is what makes the logon screen.
    OZLogonScence& logon() { return *OZLogonScence::Existing(); }
    eng::Widget* logonWidget(const char* name) {
        return eng::findWidgetByName(logon().getRootWidget(), name);
    }
    bool overlayRunning() { return manager->getChecker()->isChecking(); }
    // A scripted configuration server with the three files.
    void serve(const std::string& address, const std::string& notice, const std::string& logos) {
        for (const auto& [path, body] : {std::pair{kAddress, address}, {kNotice, notice}, {kLogos, logos}}) {
            PictureServer::Reply reply;
            reply.body = body;
            reply.type = "text/plain";
            scripted.set(path, reply);
        }
        // Cuts the scheme and host off the server's own address to leave the port, then puts the
        // host back in the host:port form the settings expect.
        installConfigServer("127.0.0.1:" + scripted.url("").substr(std::string("http://127.0.0.1:").size()));
    }

    PictureServer scripted;
    std::unique_ptr<OZScenceManager> manager;
};

// Checks the state straight after construction. No frame has been stepped, so no reply has been
// handled: the overlay still runs and the address is not there yet.
TEST_F(OZScenceManagerTest, BuildsTheScreensInTheirOrderAndShowsTheLogonScreen) {
    serve("127.0.0.1", "", "");
    start();
    eng::Node* root = manager->getRootNode();
    ASSERT_EQ(root->getParent(), scene);
    EXPECT_EQ(logon().getParent(), root);
    EXPECT_EQ(logon().getLocalZOrder(), 0);
    // Negative, so the home screen lies behind the logon screen at 0, while the checker at 100
    // covers both.
    EXPECT_EQ(manager->homeScreen()->getLocalZOrder(), -2);
    EXPECT_EQ(manager->getChecker()->getLocalZOrder(), 100);
    EXPECT_NE(OZGameManager::Existing(), nullptr) << "the game manager comes first";
    EXPECT_TRUE(logon().isVisible());
    EXPECT_FALSE(manager->homeScreen()->isVisible());
    EXPECT_TRUE(logonWidget("login")->isVisible());
    EXPECT_FALSE(logonWidget("login_youke")->isVisible()) << "the guest button stays hidden";
    EXPECT_TRUE(overlayRunning());
    EXPECT_FALSE(logon().isAddressReceived());

    manager->InHomeScence();
    EXPECT_FALSE(logon().isVisible());
    EXPECT_TRUE(manager->homeScreen()->isVisible());
    manager->InLogonScence();
    EXPECT_TRUE(logon().isVisible());
    EXPECT_FALSE(manager->homeScreen()->isVisible());
}

TEST_F(OZScenceManagerTest, HideAllHidesTheHomePanelsEvenWhenTheHomeScreenIsHidden) {
    serve("127.0.0.1", "", "");
    start();
    // Plain nodes are enough here, because the name is all that ties a panel to the list.
    for (const std::string& name : OZScenceManager::homePanels()) {
        eng::Node* panel = eng::Node::create();
        panel->setName(name);
        manager->homeScreen()->addChild(panel);
    }
    manager->HideAll(nullptr);
    for (const std::string& name : OZScenceManager::homePanels()) {
        EXPECT_FALSE(manager->homeScreen()->getChildByName(name)->isVisible()) << name;
    }
    manager->GameBackScence();
    EXPECT_TRUE(manager->homeScreen()->isVisible());
}

// Starts the client twice over the same writable folder. The first start downloads both logos and
// stores a 1 for them; the second must still list both but fetch nothing.
TEST_F(OZScenceManagerTest, ChainAgainstTheDevServerDownloadsTheLogosOnlyOnce) {
    DevServerProcess server;
    ASSERT_TRUE(server.start()) << server.log();
    // Set before the call below, which installs the whole deployment record, this port included.
    deployment.logonServerPort = server.logonPort();
    installConfigServer("127.0.0.1:" + std::to_string(server.httpPort()));
    start();
    ASSERT_TRUE(stepUntil([&] { return !overlayRunning(); }));
    EXPECT_EQ(manager->logonAddress(), "127.0.0.1");
    EXPECT_TRUE(logon().isAddressReceived());
    EXPECT_TRUE(logonWidget("imggonggao")->isVisible());
    auto* text = dynamic_cast<eng::Text*>(logonWidget("lblgonggao"));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getString().find("开发服务器"), std::string::npos)
        << "converted from GB2312: " << text->getString();
    ASSERT_EQ(manager->logoPictures().size(), 2u);
    EXPECT_EQ(manager->logoPictures()[0], writable("Logo1.png"));
    EXPECT_EQ(ImagicDownManager::Instance()->fileDownloads().size(), 2u) << "first start: both downloaded";
    EXPECT_EQ(eng::SettingsStore::instance().getInt("Logo1.png"), 1);
    // The 1 is stored when the download is registered, not when it is finished, so the test waits
    // for the files themselves before it restarts.
    ASSERT_TRUE(stepUntil([&] { return exists(writable("Logo1.png")) && exists(writable("Logo2.png")); }));

    // Imitates a restart inside one process: manager, scene and singletons go, while the stored
    // settings and the files stay. The purge takes the running scene with it, so a new one is made
    // and kept in the pointer that start() uses.
    manager.reset();
    eng::Director::instance().purge();
    GxSingletons::resetAll();
    eng::Director::instance().runScene(scene = eng::Node::create());
    start();
    ASSERT_TRUE(stepUntil([&] { return !overlayRunning(); }));
    EXPECT_EQ(manager->logoPictures().size(), 2u);
    EXPECT_TRUE(ImagicDownManager::Instance()->fileDownloads().empty()) << "second start: nothing downloaded";
    EXPECT_EQ(server.terminate(), 0) << server.log();
}

// A failed address request must not lock the user out: logon is enabled with the address from the
// deployment settings. The chain still runs on to the logo list, whose failure ends the overlay.
TEST_F(OZScenceManagerTest, ConfigurationServerDownLeavesTheDefaultAddressAndEnablesLogon) {
    installConfigServer("127.0.0.1:1");
    start();
    ASSERT_TRUE(stepUntil([&] { return logon().isAddressReceived(); }));
    EXPECT_EQ(manager->logonAddress(), deployment.logonServerAddress);
    ASSERT_TRUE(stepUntil([&] { return !overlayRunning(); })) << "the failed logo list stops the overlay";
    EXPECT_FALSE(logonWidget("imggonggao")->isVisible());
    EXPECT_TRUE(manager->logoPictures().empty());
}

// Nothing is trimmed from the reply. Code that uses the address must expect a trailing line break
// if the server's file has one.
TEST_F(OZScenceManagerTest, AddressIsTheWholeBodyLineBreakIncluded) {
    serve("10.1.2.3\n", "", "");
    start();
    ASSERT_TRUE(stepUntil([&] { return logon().isAddressReceived(); }));
    EXPECT_EQ(manager->logonAddress(), "10.1.2.3\n");
}

// An empty notice breaks the chain before the logo list, whose reply would have stopped the
// overlay. That leaves the time-out as the way it ends.
TEST_F(OZScenceManagerTest, EmptyNoticeStopsTheChainAndTheOverlayEndsByItsTimeOut) {
    serve("127.0.0.1", "", "Logo1.png|1");
    start();
    // Both conditions are needed: nothing is pending before a request is made either, and the
    // count alone does not tell that the reply has come in. The extra frame afterwards gives a
    // wrong logo request the chance to appear.
    ASSERT_TRUE(stepUntil(
        [&] { return scripted.count(kNotice) == 1 && eng::HttpClient::instance().pending() == 0; }));
    step(0.25f);
    EXPECT_EQ(scripted.count(kLogos), 0) << "the logo list is not asked for";
    EXPECT_TRUE(overlayRunning());
    advance(10);
    EXPECT_FALSE(overlayRunning()) << "ended by its 10-second time-out";
}

// The list is read as pairs of name and number. Three items leave Logo2.png without its number,
// and then even the complete first pair is not used.
TEST_F(OZScenceManagerTest, OddLogoListRegistersNothingAndStopsTheOverlay) {
    serve("127.0.0.1", "notice", "Logo1.png|1|Logo2.png");
    start();
    ASSERT_TRUE(stepUntil([&] { return !overlayRunning(); }));
    EXPECT_TRUE(manager->logoPictures().empty());
    EXPECT_TRUE(ImagicDownManager::Instance()->fileDownloads().empty());
}

// One bad name does not spoil the list: the pair with a path in its name is dropped and ok.png is
// still downloaded.
TEST_F(OZScenceManagerTest, HostileLogoNameIsRefusedWithNothingWritten) {
    serve("127.0.0.1", "notice", "../evil.png|1|ok.png|1");
    PictureServer::Reply picture;
    picture.body = png({200, 30, 30, 255});
    scripted.set("/TarnQiPai/ok.png", picture);
    // Served at the place the name would resolve to, one level above the logo folder, so that a
    // wrongly made request would succeed and be noticed.
    scripted.set("/evil.png", picture);
    start();
    ASSERT_TRUE(stepUntil([&] { return !overlayRunning(); }));
    ASSERT_EQ(manager->logoPictures().size(), 1u);
    EXPECT_EQ(manager->logoPictures()[0], writable("ok.png"));
    EXPECT_EQ(eng::SettingsStore::instance().getInt("../evil.png", 0), 0);
    ASSERT_TRUE(stepUntil([&] { return exists(writable("ok.png")); }));
    // The writable folder is data/ under the test's folder, so ../evil.png would land directly in
    // the test's folder.
    EXPECT_FALSE(exists(dir.path() + "evil.png"));
    EXPECT_EQ(scripted.count("/evil.png"), 0);
    EXPECT_TRUE(log.contains("logo list"));
}

// A reply of 70 * 1024 = 71680 bytes exceeds the limit of 65536, and the second one holds a null
// byte. Both count as no address, so the default is used and logon still opens.
TEST_F(OZScenceManagerTest, HugeOrBinaryAddressRepliesAreRefusedForTheDefault) {
    serve(std::string(70 * 1024, 'a'), "notice", "");
    start();
    ASSERT_TRUE(stepUntil([&] { return logon().isAddressReceived(); }));
    EXPECT_EQ(manager->logonAddress(), deployment.logonServerAddress);
    EXPECT_TRUE(log.contains("refused (at most 65536)"));
    manager.reset();
    GxSingletons::resetAll();

    // The length is given because the text would otherwise end at the null: 8 characters, the null
    // and 4 more make 13.
    serve(std::string("10.0.0.1\0junk", 13), "notice", "");
    start();
    ASSERT_TRUE(stepUntil([&] { return logon().isAddressReceived(); }));
    EXPECT_EQ(manager->logonAddress(), deployment.logonServerAddress);
    EXPECT_TRUE(log.contains("binary reply refused"));
}

}  // namespace
