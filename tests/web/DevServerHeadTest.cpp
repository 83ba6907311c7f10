// Fetches a head image from the real dev server, as the home screen and the
// table show the signed-in player's WeChat head: the profile's URL ends in
// "/0", the client asks for the 132-pixel picture.
#include "web/ImagicDownManager.h"

#include "WebFixture.h"
#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

namespace {

class DevServerHeadTest : public WebFixture {};

TEST_F(DevServerHeadTest, HeadImageOfTheDevServerShowsAtItsSmallSize) {
    DevServerProcess devServer;
    ASSERT_TRUE(devServer.start()) << devServer.log();
    const std::string url =
        "http://127.0.0.1:" + std::to_string(devServer.httpPort()) + "/headimg/oHead0001/0";
    eng::Sprite* head = eng::Sprite::create("public/Error.png");
    scene->addChild(head);
    manager->addDown(head, url, 77, false);
    awaitReplies();
    step(1.0f / 60);

    const std::string saved = writable(ImagicDownManager::headFileName(77, url) + ".png");
    ASSERT_TRUE(exists(saved)) << devServer.log();
    EXPECT_EQ(head->getTexture()->pixelWidth(), 132) << "the picture of /headimg/ID/132";
    EXPECT_EQ(head->getTexture()->pixelHeight(), 132);
    auto reread = eng::Image::fromFile(saved);
    ASSERT_NE(reread, nullptr) << "the saved file decodes";
    EXPECT_EQ(reread->width(), 132);
    EXPECT_TRUE(manager->waiting().empty());
}

}  // namespace
