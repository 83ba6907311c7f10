/*
 * Tests the download manager against a local test server whose replies can be set, held back and
 * counted. A request for a head image shows the default picture at once and retains the widget;
 * the reply is queued when it arrives, and a later `step` decodes, saves and shows it. So the
 * tests call `awaitReplies` first and then `step`, and look at the state between the two. The rest
 * covers time-outs, bodies that are not pictures, removed widgets and downloads saved under a
 * given name.
 */
#include "web/ImagicDownManager.h"

#include "WebFixture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr eng::Color4B kRed{220, 30, 30, 255};
constexpr eng::Color4B kGreen{30, 200, 60, 255};

// Compares only the end of the path, since the texture's path may have a folder in front. The size
// check must come first: the subtraction is unsigned and would wrap for a shorter path.
bool showsDefaultHead(const eng::Sprite* sprite) {
    const std::string& path = sprite->getTexture()->path();
    const std::string head = ImagicDownManager::kDefaultHead;
    return path.size() >= head.size() && path.compare(path.size() - head.size(), head.size(), head) == 0;
}

class ImagicDownManagerTest : public WebFixture {
protected:
    // Starts with a picture other than the default head, so that a later switch to the default can
    // be seen.
    eng::Sprite* sprite() {
        eng::Sprite* s = eng::Sprite::create("public/Error.png");
        scene->addChild(s);
        return s;
    }
};

TEST(ImagicDownNames, SumIsOverSignedBytes) {
    EXPECT_EQ(ImagicDownManager::urlSum("ab"), 97 + 98);
    // As signed bytes 0xC3 is 195 - 256 = -61 and 0xA9 is 169 - 256 = -87. The sum of -148 goes
    // into the file name with its minus sign, so a change to unsigned bytes would change the names
    // of saved heads.
    EXPECT_EQ(ImagicDownManager::urlSum("\xC3\xA9"), -61 + -87) << "bytes above 127 count negative";
    EXPECT_EQ(ImagicDownManager::urlSum(""), 0);
    EXPECT_EQ(ImagicDownManager::headFileName(7, "ab"), "7Idex195");
    EXPECT_EQ(ImagicDownManager::headFileName(7, "\xC3\xA9"), "7Idex-148");
}

TEST_F(ImagicDownManagerTest, TwoWidgetsWaitingForOneHeadShareOneRequest) {
    server.set("/head/u1/132", {200, png(kRed)});
    eng::Sprite* first = sprite();
    eng::Sprite* second = sprite();
    const std::string url = server.url("/head/u1/0");
    manager->addDown(first, url, 1001, false);
    manager->addDown(second, url, 1001, false);
    EXPECT_TRUE(showsDefaultHead(first)) << "the default head is shown at once";
    EXPECT_TRUE(showsDefaultHead(second));
    awaitReplies();
    EXPECT_EQ(server.count("/head/u1/132"), 1) << "one download for both widgets";
    // One reply is queued for the two widgets, and the single `step` below hands its picture to
    // both.
    EXPECT_EQ(manager->queuedReplies(), 1u);
    step(1.0f / 60);
    EXPECT_EQ(centre(first).r, kRed.r);
    EXPECT_EQ(centre(second).r, kRed.r);
    EXPECT_TRUE(manager->waiting().empty());
    EXPECT_TRUE(exists(writable(ImagicDownManager::headFileName(1001, url) + ".png")));
    EXPECT_EQ(first->getReferenceCount(), 1) << "released once delivered";
    EXPECT_EQ(second->getReferenceCount(), 1);
}

TEST_F(ImagicDownManagerTest, SavedHeadShowsInTheSameCallWithoutARequest) {
    server.set("/head/u2/132", {200, png(kGreen)});
    const std::string url = server.url("/head/u2/0");
    manager->addDown(sprite(), url, 2002, false);
    awaitReplies();
    step(1.0f / 60);
    ASSERT_EQ(server.count("/head/u2/132"), 1);
    // With the cached textures gone, the picture below can only come from the saved file.
    eng::TextureCache::instance().removeAllTextures();  // as after a restart: only the file remains

    eng::Sprite* later = sprite();
    manager->addDown(later, url, 2002, false);
    // No `step` comes between the request and this check, so the saved file has to be loaded
    // inside `addDown`.
    EXPECT_EQ(centre(later).g, kGreen.g) << "shown in the same call";
    EXPECT_TRUE(manager->waiting().empty());
    awaitReplies();
    EXPECT_EQ(server.count("/head/u2/132"), 1) << "no second download";
}

TEST_F(ImagicDownManagerTest, ButtonsAndImageWidgetsGetDefaultThenPicture) {
    server.set("/head/u3/132", {200, png(kRed)});
    eng::Button* button = eng::Button::create("public/Error.png");
    eng::ImageView* image = eng::ImageView::create("public/Error.png");
    scene->addChild(button);
    scene->addChild(image);
    const std::string url = server.url("/head/u3/0");
    manager->addDown(button, url, 3003, false);
    manager->addDown(image, url, 3003, false);
    // These widgets keep the name of their picture, so the switch from the default to the saved
    // file is checked by name instead of by pixels.
    EXPECT_EQ(button->getNormalPictureName(), ImagicDownManager::kDefaultHead);
    EXPECT_EQ(image->getPictureName(), ImagicDownManager::kDefaultHead);
    awaitReplies();
    step(1.0f / 60);
    const std::string saved = writable(ImagicDownManager::headFileName(3003, url) + ".png");
    EXPECT_EQ(button->getNormalPictureName(), saved);
    EXPECT_EQ(image->getPictureName(), saved);
}

struct UrlCase {
    const char* name;
    const char* given;
    const char* requested;
};

// The base fixture is not parameterized, so the parameter comes in through `WithParamInterface`.
class ImagicDownUrlTest : public ImagicDownManagerTest, public ::testing::WithParamInterface<UrlCase> {};

// The last "/0" in the URL becomes "/132", wherever it stands: "/head/0abc/96" turns into
// "/head/132abc/96", while "/0/head/0" keeps its first "/0". The saved file's name is still
// computed from the URL as given.
TEST_P(ImagicDownUrlTest, RequestsTheSmallSizeAtTheLastZeroOnly) {
    const UrlCase& c = GetParam();
    server.set(c.requested, {200, png(kRed)});
    manager->addDown(sprite(), server.url(c.given), 44, false);
    awaitReplies();
    // Comparing the whole list also proves that exactly one request was sent.
    EXPECT_EQ(server.requested(), std::vector<std::string>{c.requested});
    step(1.0f / 60);
    EXPECT_TRUE(exists(writable(ImagicDownManager::headFileName(44, server.url(c.given)) + ".png")))
        << "named after the URL as given";
}

INSTANTIATE_TEST_SUITE_P(Urls, ImagicDownUrlTest,
                         ::testing::Values(UrlCase{"FullSize", "/head/a/0", "/head/a/132"},
                                           UrlCase{"NoZero", "/head/a/64", "/head/a/64"},
                                           UrlCase{"TwoZeros", "/0/head/0", "/0/head/132"},
                                           UrlCase{"ZeroInsideAName", "/head/0abc/96", "/head/132abc/96"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ImagicDownManagerTest, ReplyThatNeverComesReleasesTheWidgetAfterTwentySeconds) {
    server.hold("/head/slow/132");
    eng::Sprite* waiting = sprite();
    manager->addDown(waiting, server.url("/head/slow/0"), 5, false);
    // This step adds no waiting time, so the 80 steps below come to exactly 20.0 s. A quarter of a
    // second has an exact binary value, which leaves no rounding error at the limit.
    step(0);
    EXPECT_EQ(waiting->getReferenceCount(), 2) << "retained while it waits";
    for (int frame = 0; frame < 80; ++frame) {
        step(0.25f);
    }
    EXPECT_EQ(manager->waiting().size(), 1u) << "20.0 s is not yet over 20 s";
    step(0.25f);
    EXPECT_TRUE(manager->waiting().empty());
    EXPECT_EQ(waiting->getReferenceCount(), 1) << "released exactly once";
    EXPECT_TRUE(showsDefaultHead(waiting));

    // The reply is set before the hold is lifted, so the held request is answered with a real
    // picture.
    server.set("/head/slow/132", {200, png(kRed)});  // what a late reply would bring
    server.release();
    awaitReplies();
    step(1.0f / 60);
    EXPECT_TRUE(showsDefaultHead(waiting)) << "a late reply finds nobody waiting";
}

TEST_F(ImagicDownManagerTest, WidgetRemovedFromItsScreenWhileWaitingIsSafe) {
    server.set("/head/gone/132", {200, png(kRed)});
    server.hold("/head/never/132");
    eng::Sprite* delivered = sprite();
    eng::Sprite* timedOut = sprite();
    manager->addDown(delivered, server.url("/head/gone/0"), 6, false);
    manager->addDown(timedOut, server.url("/head/never/0"), 7, false);
    // The scene lets go of both sprites, which leaves the manager's reference to keep each alive.
    // From here on the test must not use the two pointers, as delivery or the time-out may free
    // the nodes.
    scene->removeAllChildren();
    // Only one reply can arrive while the other path is held, so the test waits for a single
    // queued reply.
    awaitQueued(1);
    step(1.0f / 60);  // delivered into a node nobody else holds, then freed
    // 90 steps of 0.25 s are 22.5 s, past the 20 s limit. The held reply is let go only after
    // that, when its widget has been given up.
    for (int frame = 0; frame < 90; ++frame) {
        step(0.25f);
    }
    EXPECT_TRUE(manager->waiting().empty());
    server.release();
    awaitReplies();
    step(1.0f / 60);
}

// `body` is sent as it stands, except for the words "truncated" and "picture", which the test
// replaces with PNG data.
struct BadBodyCase {
    const char* name;
    int status;
    std::string body;
};

class ImagicDownBadBodyTest : public ImagicDownManagerTest,
                              public ::testing::WithParamInterface<BadBodyCase> {};

TEST_P(ImagicDownBadBodyTest, KeepsTheDefaultHeadAndWritesNothing) {
    const BadBodyCase& c = GetParam();
    // The first 60 bytes still hold the PNG signature (8) and the header chunk (25), so a look at
    // the start of the file would not reveal the cut.
    std::string body = c.body == "truncated" ? png(kRed, 64).substr(0, 60) : c.body;
    if (c.body == "picture") {
        body = png(kRed);
    }
    server.set("/head/bad/132", {c.status, body, "text/html"});
    eng::Sprite* head = sprite();
    manager->addDown(head, server.url("/head/bad/0"), 8, false);
    awaitReplies();
    step(1.0f / 60);
    EXPECT_TRUE(showsDefaultHead(head));
    EXPECT_TRUE(filesUnderScratch().empty()) << filesUnderScratch().front();
    // A refused body does not end the wait: the widget stays retained until the time-out, which
    // the 81 steps below pass at 20.25 s.
    EXPECT_EQ(manager->waiting().size(), 1u) << "it waits for its time-out";
    for (int frame = 0; frame < 81; ++frame) {
        step(0.25f);
    }
    EXPECT_TRUE(manager->waiting().empty());
    EXPECT_TRUE(showsDefaultHead(head));
}

// The last row sends a valid picture, so its status of 404 is the only reason to refuse it.
INSTANTIATE_TEST_SUITE_P(Bodies, ImagicDownBadBodyTest,
                         ::testing::Values(BadBodyCase{"Html", 200, "<html><body>rate limited</body></html>"},
                                           BadBodyCase{"TruncatedPng", 200, "truncated"},
                                           BadBodyCase{"ZeroBytes", 200, ""},
                                           BadBodyCase{"PictureWithAnErrorStatus", 404, "picture"}),
                         [](const auto& row) { return std::string(row.param.name); });

// All replies are in the queue before the first frame, and each `step` takes exactly one. After
// frame 1 there are 49 queued, 1 file and 1 head shown, which spreads the cost of decoding over
// the frames.
TEST_F(ImagicDownManagerTest, FiftyRepliesInOneFrameAreDecodedOnePerFrame) {
    constexpr int kHeads = 50;
    std::vector<eng::Sprite*> heads;
    for (int i = 0; i < kHeads; ++i) {
        const std::string path = "/head/p" + std::to_string(i);
        server.set(path + "/132", {200, png(kRed)});
        heads.push_back(sprite());
        manager->addDown(heads.back(), server.url(path + "/0"), 100 + i, false);
    }
    awaitReplies();
    ASSERT_EQ(manager->queuedReplies(), static_cast<size_t>(kHeads));
    for (int frame = 1; frame <= kHeads; ++frame) {
        step(1.0f / 60);
        EXPECT_EQ(manager->queuedReplies(), static_cast<size_t>(kHeads - frame));
        EXPECT_EQ(filesUnderScratch().size(), static_cast<size_t>(frame)) << "one picture saved per frame";
        const int shown = static_cast<int>(
            std::count_if(heads.begin(), heads.end(), [](eng::Sprite* s) { return !showsDefaultHead(s); }));
        EXPECT_EQ(shown, frame);
    }
}

// This overload takes a file name instead of a widget and an id. The saved file must match the
// served bytes exactly, and the download is still listed after it is saved.
TEST_F(ImagicDownManagerTest, PlainDownloadIsSavedUnderItsName) {
    const std::string bytes = png(kGreen, 24);
    server.set("/logo/logo1.png", {200, bytes});
    manager->addDown(server.url("/logo/logo1.png"), "logo1.png");
    awaitReplies();
    step(1.0f / 60);
    std::ifstream in(writable("logo1.png"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_EQ(manager->fileDownloads().size(), 1u);
}

TEST_F(ImagicDownManagerTest, NullNodeAndEmptyUrlSendNothing) {
    manager->addDown(nullptr, server.url("/head/x/0"), 9, false);
    eng::Sprite* head = sprite();
    manager->addDown(head, "", 9, false);
    EXPECT_TRUE(showsDefaultHead(head)) << "an empty URL still shows the default head";
    EXPECT_TRUE(manager->waiting().empty());
    // Gives a request sent by mistake time to reach the server before the list is checked.
    awaitReplies();
    EXPECT_TRUE(server.requested().empty());
}

struct HostileName {
    const char* name;
    std::string file;
};

class ImagicDownHostileNameTest : public ImagicDownManagerTest,
                                  public ::testing::WithParamInterface<HostileName> {};

// The name is refused before the request, so the server sees nothing although it has a picture
// ready at that path.
TEST_P(ImagicDownHostileNameTest, IsRefusedWithNothingWritten) {
    const HostileName& c = GetParam();
    server.set("/logo/evil.png", {200, png(kRed)});
    manager->addDown(server.url("/logo/evil.png"), c.file);
    awaitReplies();
    step(1.0f / 60);
    EXPECT_TRUE(server.requested().empty()) << "nothing is sent";
    EXPECT_TRUE(manager->fileDownloads().empty());
    EXPECT_TRUE(filesUnderScratch().empty()) << filesUnderScratch().front();
    EXPECT_TRUE(log.contains("refused file name")) << "the refusal is logged";
    // The empty name is left out, and so is the one with a zero byte, because that byte is not
    // logged as it stands. The others must appear unchanged between quotes.
    if (!c.file.empty() && c.file.find('\0') == std::string::npos) {
        EXPECT_TRUE(log.contains("\"" + c.file + "\"")) << "the line names the file";
    }
}

// The Nul row gives its length of 13 (8 + 1 + 4); without it the string would end at "evil.png", a
// plain name.
INSTANTIATE_TEST_SUITE_P(
    Names, ImagicDownHostileNameTest,
    ::testing::Values(HostileName{"ParentFolder", "../evil.png"}, HostileName{"SubFolder", "logos/evil.png"},
                      HostileName{"Absolute", "/tmp/evil.png"}, HostileName{"Backslash", "..\\evil.png"},
                      HostileName{"LeadingDot", ".evil.png"}, HostileName{"DotDot", ".."},
                      HostileName{"Nul", std::string("evil.png\0.txt", 13)}, HostileName{"Empty", ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
