/*
 * Checks the calls that find widgets by name or path and then read or change them. Names and user
 * values live in a record attached to the node, so most tests build a small tree of nodes with
 * records and address them through the root. A path of the form parent:child narrows the search to
 * one branch. A target that cannot be found is tolerated: lookups give null, readers give "Not
 * Find" or false, and setters do nothing. The picture and action tests use real sprites and a skin
 * given as text.
 */
#include "support/WidgetFixture.h"

#include "engine/render/Sprite.h"
#include "ui/UtilityParse.h"
#include "ui/WidgetFun.h"

namespace {

class WidgetFunTest : public WidgetFixture {
protected:
    // A node with a record named name under parent.
    eng::Node* named(const std::string& name, eng::Node* parent) {
        eng::Node* node = addNode(parent);
        // Attaching the record by hand gives the node a name without loading a skin.
        node->setUserObject(WidgetUserInfo::create(name));
        return node;
    }
};

TEST_F(WidgetFunTest, LookupChecksEachLevelBeforeDescending) {
    eng::Node* root = named("Root", nullptr);
    eng::Node* first = named("First", root);
    eng::Node* deep = named("Target", first);  // a grandchild, met first in depth order
    eng::Node* direct = named("Target", root);
    // The direct child wins although the grandchild sits in the branch that was added first. A
    // plain depth-first search would return deep.
    EXPECT_EQ(WidgetFun::getChildWidgetByName(root, "Target"), direct);
    EXPECT_NE(deep, direct);
    // The search starts with the given node itself, not with its children.
    EXPECT_EQ(WidgetFun::getChildWidgetByName(root, "Root"), root);
    EXPECT_EQ(WidgetFun::getChildWidgetByName(nullptr, "Root"), nullptr);
    EXPECT_EQ(WidgetFun::getChildWidgetByName(root, "Nobody"), nullptr);
}

TEST_F(WidgetFunTest, PathsNameAParentAndAChild) {
    eng::Node* root = named("", nullptr);
    eng::Node* outsideTitle = named("Title", root);
    eng::Node* panel = named("Panel", root);
    // Box lies between the two on purpose: the second name of a path may be found at any depth
    // below the first, not just among its children.
    eng::Node* panelTitle = named("Title", named("Box", panel));
    eng::Node* oddName = named("a:b:c", root);
    EXPECT_EQ(WidgetFun::getChildWidget(root, "Title"), outsideTitle);
    EXPECT_EQ(WidgetFun::getChildWidget(root, "Panel:Title"), panelTitle);
    // A missing parent gives null, although a Title does exist in the tree. The search does not
    // fall back to the bare name.
    EXPECT_EQ(WidgetFun::getChildWidget(root, "Missing:Title"), nullptr);
    // Two ":" make a plain name.
    EXPECT_EQ(WidgetFun::getChildWidget(root, "a:b:c"), oddName);
}

TEST_F(WidgetFunTest, UserValuesReadNotFindForAnythingMissing) {
    eng::Node* bare = addNode();
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(bare, "x"), "Not Find");
    // The text for a missing value is no number, so a caller who parses it gets 0 without checking
    // first.
    EXPECT_EQ(utility::parseValue<int>(WidgetFun::getWidgetUserInfo(bare, "x")), 0);
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(nullptr, "x"), "Not Find");
    WidgetFun::setWidgetUserInfo(bare, "x", "1");  // makes the record
    WidgetFun::setWidgetUserInfo(bare, "x", "2");  // overwrites
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(bare, "x"), "2");

    eng::Node* root = named("", nullptr);
    named("Seat", root);
    // With a path the value goes into the record of the widget found, not into that of the root.
    WidgetFun::setWidgetUserInfo(root, "Seat", "Chair", "3");
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(root, "Seat", "Chair"), "3");
    WidgetFun::setWidgetUserInfo(root, "Nobody", "Chair", "3");  // nothing to set
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(root, "Nobody", "Chair"), "Not Find");
}

TEST_F(WidgetFunTest, SetImagicKeepsTheShownSize) {
    eng::Sprite* sprite = WidgetFun::createSprite(std::string("test/pic100x50.png"));
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    eng::Node* icon = named("TingPai", sprite);
    WidgetFun::setImagic(sprite, "test/pic200x200.png", true, false, true);
    // The picture grows to 200 x 200 while 100 x 50 stays on screen, so the scales become 100 /
    // 200 = 0.5 and 50 / 200 = 0.25.
    EXPECT_EQ(sprite->getContentSize(), eng::Size(200, 200));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.25f);
    EXPECT_TRUE(icon->isVisible());
    // With the flags off the scale is not worked out anew, so the 100 x 50 picture now shows at 50
    // x 12.5, and the TingPai child is hidden.
    WidgetFun::setImagic(sprite, "test/pic100x50.png", false, false, false);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);  // kept as it was
    EXPECT_FALSE(icon->isVisible());
}

TEST_F(WidgetFunTest, SetPlaceImagicKeyShowsThePictureStoredInAUserValue) {
    eng::Sprite* sprite = WidgetFun::createSprite(std::string("test/pic100x50.png"));
    scene->addChild(sprite);
    WidgetFun::setWidgetUserInfo(sprite, "Face", "test/pic40x40.png");
    // The argument is the name of the stored value and not a path; the path to load is read from
    // the widget's own record.
    WidgetFun::setPlaceImagicKey(sprite, "Face");
    EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 40));
}

TEST_F(WidgetFunTest, CreateSpriteFallsBackToTheErrorPicture) {
    // No name at all gives no sprite, whereas a name without a file gives one with the error
    // picture. A caller has to check for null just in the first case.
    EXPECT_EQ(WidgetFun::createSprite(std::string()), nullptr);
    eng::Sprite* missing = WidgetFun::createSprite(std::string("test/absent.png"));
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(missing->getTexture(), nullptr);
    EXPECT_NE(missing->getTexture()->path().find("public/Error.png"), std::string::npos);
    // The numbers after the colon are x, y, width and height within the picture, so the sprite
    // measures 20 x 10. A text with two colons does not fit this form and leaves the file name
    // empty.
    eng::Sprite* part = WidgetFun::createSprite(WidgetFun::paseTextureInfo("test/pic200x200.png:0 0 20 10"));
    EXPECT_EQ(part->getContentSize(), eng::Size(20, 10));
    EXPECT_TRUE(WidgetFun::paseTextureInfo("a:b:c").fileName.empty());
}

TEST_F(WidgetFunTest, PropertiesAndActionsByWidget) {
    // Both actions are saved, so building the widget starts neither. The skin has to be loaded
    // before the scene, which refers to its Spinner entry.
    ASSERT_TRUE(loadSkinText(R"(<Skin><WidgetNode Name="Spinner">
        <RotaBy Name="Spin" SaveAction="true" Time="1" Rota="90"/>
        <MoveBy Name="Slide" SaveAction="true" Time="1" Pos="60 0"/></WidgetNode></Skin>)"));
    eng::Node* root = buildSceneText(R"(<S><Widget Name="S" SkinTempName="Spinner"/></S>)");

    WidgetFun::setWidgetProperty(WidgetFun::getChildWidget(root, "S"), "Pos", "5 6");
    EXPECT_EQ(WidgetFun::getChildWidget(root, "S")->getPosition(), eng::Vec2(5, 6));
    WidgetFun::setWidgetProperty(addNode(), "Pos", "5 6");  // no record: nothing

    // CallAction() leaves running actions alone, so after half a second the turn is at 45 and x at
    // 5 + 30 = 35.
    WidgetFun::CallAction(root, "S", "Spin");
    WidgetFun::CallAction(root, "S", "Slide");  // beside the spin
    stepFrames(30);
    eng::Node* spinner = WidgetFun::getChildWidget(root, "S");
    EXPECT_NEAR(spinner->getRotation(), 45, 1.5f);
    EXPECT_NEAR(spinner->getPositionX(), 35, 1);
    // The spin is cut off at 45 and the slide starts afresh from 35, reaching 35 + 30 = 65. Had
    // the first slide gone on as well, x would be near 95.
    WidgetFun::runWidgetAction(root, "S", "Slide");  // stops the others first
    stepFrames(30);
    EXPECT_NEAR(spinner->getRotation(), 45, 1.5f);
    EXPECT_NEAR(spinner->getPositionX(), 65, 1);
}

TEST_F(WidgetFunTest, VisibilityPositionAndEnableByPath) {
    eng::Node* root = named("", nullptr);
    named("Panel", root);
    WidgetFun::setVisible(root, "Panel", false);
    EXPECT_FALSE(WidgetFun::isWidgetVisble(root, "Panel"));
    // False stands for a missing widget as well as a hidden one, so the answer does not prove that
    // the widget exists.
    EXPECT_FALSE(WidgetFun::isWidgetVisble(root, "Nobody"));
    WidgetFun::setPos(root, "Panel", {3, 4});
    EXPECT_EQ(WidgetFun::getChildWidget(root, "Panel")->getPosition(), eng::Vec2(3, 4));
    WidgetFun::setVisible(root, "Nobody", true);  // nothing to change
}

}  // namespace
