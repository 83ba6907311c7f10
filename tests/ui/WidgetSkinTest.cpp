/*
 * Checks how skin scripts become templates and how templates become nodes, in four groups: copying
 * between templates, properties applied while building, scenes made of named instances, and broken
 * or hostile-sized scripts. The parser registers its templates with the shared manager, so a test
 * can parse text and then ask the manager what was kept. A failed parse returns false and leaves a
 * message, but templates read before or after the bad element can remain, and the tests check both
 * sides.
 */
#include "support/LogLines.h"
#include "support/WidgetFixture.h"

#include "engine/render/Sprite.h"
#include "ui/WidgetFun.h"

namespace {

class WidgetSkinTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(loadSkin("base.xml"));
    }

    // Hides the fixture's template of the same name: these tests want the plain node for a
    // template name, not a cast one.
    eng::Node* build(const std::string& name) { return manager().createWidget(name, scene); }
};

TEST_F(WidgetSkinTest, SkinChildIsADeepCopyTakenWhenItsTagIsRead) {
    const WidgetInfo* big = manager().getWidgetInfo("BigOkBtn");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->type, "WidgetNode");
    EXPECT_EQ(big->order, 7);
    // OkBtn ends with A, Inner, B; the copy was taken after all of them.
    ASSERT_EQ(big->children.size(), 3u);
    EXPECT_EQ(big->children[1]->name, "Inner");
    // Inner was copied while OkBtn held only A.
    ASSERT_EQ(big->children[1]->children.size(), 1u);
    EXPECT_EQ(big->children[1]->children[0]->name, "A");
    // Different addresses show that the children were copied and are not shared with "OkBtn".
    EXPECT_NE(big->children[0].get(), manager().getWidgetInfo("OkBtn")->children[0].get());

    eng::Node* node = build("BigOkBtn");
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_EQ(node->getTag(), 6);  // its own property after the copied one
    EXPECT_EQ(node->getLocalZOrder(), 7);
    // The path picks the A inside Inner; a bare "A" could also mean the direct child of that name.
    EXPECT_NE(WidgetFun::getChildWidget(node, "Inner:A"), nullptr);
    EXPECT_NE(WidgetFun::getChildWidget(node, "B"), nullptr);
    // The source template keeps its own tag 5, so the override to 6 went to the copy alone.
    EXPECT_EQ(build("OkBtn")->getTag(), 5);
}

TEST_F(WidgetSkinTest, FirstOfTwoTemplatesWithOneNameStays) {
    // Both templates set a tag, and the value tells which one was kept.
    EXPECT_EQ(build("Dup")->getTag(), 1);
}

// A template from the loaded skin and the check to run on the node built from it.
struct PropertyCase {
    const char* name;
    const char* widget;
    std::function<void(eng::Node*)> check;
};

class WidgetPropertyTest : public WidgetSkinTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(WidgetPropertyTest, BuildsAsTheRulesSay) {
    eng::Node* node = build(GetParam().widget);
    ASSERT_NE(node, nullptr);
    GetParam().check(node);
}

// Malformed values fall back to a default instead of being half applied: a position with a comma
// gives (0, 0), and a colour of two numbers gives white. Valid properties run in list order, so a
// repeated key ends with its later value.
INSTANTIATE_TEST_SUITE_P(
    Properties, WidgetPropertyTest,
    ::testing::Values(PropertyCase{"PosWithOneSpace", "PosSpace",
                                   [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(100, 200)); }},
                      PropertyCase{"PosWithAComma", "PosComma",
                                   [](eng::Node* n) { EXPECT_EQ(n->getPosition(), eng::Vec2(0, 0)); }},
                      PropertyCase{"ScaleTwiceLaterWins", "ScaleTwice",
                                   [](eng::Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 0.5f); }},
                      PropertyCase{"ColourWithTwoNumbersIsWhite", "TwoColour",
                                   [](eng::Node* n) {
                                       EXPECT_EQ(n->getColor(), (eng::Color3B{255, 255, 255}));
                                   }},
                      PropertyCase{"ColourOfThreeNumbers", "ThreeColour",
                                   [](eng::Node* n) {
                                       EXPECT_EQ(n->getColor(), (eng::Color3B{1, 2, 3}));
                                   }},
                      // Type handler and common handler per property, in list order: the
                      // last picture sets the size after "Size" did.
                      PropertyCase{"HandlersRunPerProperty", "Picture",
                                   [](eng::Node* n) { EXPECT_EQ(n->getContentSize(), eng::Size(100, 50)); }},
                      PropertyCase{"MissingPictureShowsTheErrorPicture", "MissingPicture",
                                   [](eng::Node* n) {
                                       auto* sprite = dynamic_cast<eng::Sprite*>(n);
                                       ASSERT_NE(sprite, nullptr);
                                       ASSERT_NE(sprite->getTexture(), nullptr);
                                       // Searches within the path, because the folder in front of
                                       // it depends on where the resources lie.
                                       EXPECT_NE(sprite->getTexture()->path().find("public/Error.png"),
                                                 std::string::npos);
                                   }},
                      PropertyCase{"PictureWithARectangle", "PartPicture",
                                   [](eng::Node* n) { EXPECT_EQ(n->getContentSize(), eng::Size(30, 40)); }},
                      // The children and their records exist before the parent's
                      // properties run; the parent's own record does not.
                      PropertyCase{"ChildPropertyReachesADescendant", "Holder",
                                   [](eng::Node* n) {
                                       EXPECT_EQ(WidgetFun::getChildWidget(n, "Deep")->getPosition(),
                                                 eng::Vec2(7, 8));
                                   }},
                      PropertyCase{"UserInfoPropertyOfATemplateIsIgnored", "Holder",
                                   [](eng::Node* n) {
                                       // "Not Find" is the text returned for a key that the record
                                       // lacks, so comparing with it checks for absence.
                                       EXPECT_EQ(WidgetFun::getWidgetUserInfo(n, "fromTemplate"), "Not Find");
                                   }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WidgetSkinTest, SceneBuildsInstancesWithTheirNamesAndValues) {
    // Must exist before the scene is built, since the missing template is reported during the
    // build.
    LogLines log;
    eng::Node* root = buildScene("scene.xml");
    EXPECT_TRUE(WidgetFun::getUserInfo(root)->sceneRoot);

    eng::Node* first = WidgetFun::getChildWidget(root, "First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WidgetFun::getUserInfo(first)->skinName, "WithValue");
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(first, "k"), "1");  // the template's stays
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(first, "fromScene"), "s");
    EXPECT_EQ(WidgetFun::getWidgetUserInfo(first, "byProperty"), "p");
    // Exactly one binding, so the template and the scene have not both added a copy.
    ASSERT_EQ(WidgetFun::getUserInfo(first)->buttonBindings.size(), 1u);
    EXPECT_EQ(WidgetFun::getUserInfo(first)->buttonBindings[0].Value, "Target");
    EXPECT_EQ(WidgetFun::getChildWidget(root, "First:Child")->getPosition(), eng::Vec2(1, 2));

    // A missing template builds "Error" under the scene's name.
    eng::Node* lost = WidgetFun::getChildWidget(root, "Lost");
    ASSERT_NE(lost, nullptr);
    // The instance is named "Lost", but its record points at the "Error" template, which shows
    // where the node came from.
    EXPECT_EQ(WidgetFun::getUserInfo(lost)->widgetInfo, manager().getWidgetInfo("Error"));
    EXPECT_TRUE(log.contains("NoSuchTemplate can'fin widget"));
    // Siblings after a nested widget land under the root again.
    EXPECT_EQ(WidgetFun::getChildWidget(root, "Target")->getParent(), root);
}

// An element in the wrong place is dropped together with what it contains, so "InsideStrayAction"
// and "Below" are never registered. Reading then goes on, and "After" is kept although the parse
// as a whole reports failure.
TEST_F(WidgetSkinTest, MisplacedElementsAreSkippedWithAnError) {
    WidgetSkinXMLparse skin;
    EXPECT_FALSE(skin.parseText(R"(<Skin><Property Key="Pos" Value="1 1"/>
        <MoveTo Time="1"><WidgetNode Name="InsideStrayAction"/></MoveTo>
        <WidgetSkinChild SkinTempName="Nobody" Name="Orphan"><WidgetNode Name="Below"/></WidgetSkinChild>
        <WidgetNode Name="After"/></Skin>)",
                                "skin"));
    EXPECT_NE(skin.error().find("Property outside a widget"), std::string::npos);
    // Looked up with false, a name that was not registered is expected to come back as null.
    EXPECT_EQ(manager().getWidgetInfo("InsideStrayAction", false), nullptr);
    EXPECT_EQ(manager().getWidgetInfo("Orphan", false), nullptr);
    EXPECT_EQ(manager().getWidgetInfo("Below", false), nullptr);
    EXPECT_NE(manager().getWidgetInfo("After", false), nullptr);
}

TEST_F(WidgetSkinTest, LoadSkinCyclesEndWithAnError) {
    WidgetSkinXMLparse skin;
    EXPECT_FALSE(skin.parseFile("loop_a.xml"));
    EXPECT_NE(skin.error().find("nests deeper than"), std::string::npos);
    // Both files were read before the depth limit ended the cycle, so their templates are present
    // despite the error.
    EXPECT_NE(manager().getWidgetInfo("FromA", false), nullptr);
    EXPECT_NE(manager().getWidgetInfo("FromB", false), nullptr);

    WidgetSkinXMLparse outside;
    // A name that climbs out with ".." is refused for its form, before it matters whether the file
    // exists.
    EXPECT_FALSE(outside.parseText(R"(<Skin><LoadSkin Skin="../ui/base.xml"/></Skin>)", "skin"));
    EXPECT_NE(outside.error().find("is not a resource name"), std::string::npos);
}

TEST_F(WidgetSkinTest, DeepNestingEndsWithAnError) {
    std::string xml;
    // The text is well formed, with 200 opening and 200 closing tags, so the depth is the sole
    // reason to fail.
    for (int i = 0; i < 200; ++i) {
        xml += "<WidgetNode Name=\"N" + std::to_string(i) + "\">";
    }
    for (int i = 0; i < 200; ++i) {
        xml += "</WidgetNode>";
    }
    WidgetSkinXMLparse skin;
    EXPECT_FALSE(skin.parseText(xml, "deep"));
    EXPECT_NE(skin.error().find("widgets nest deeper than"), std::string::npos);
    // Each level has one child, so the node count, which includes N0 itself, equals the depth that
    // was kept.
    EXPECT_EQ(manager().getWidgetInfo("N0")->countNodes(), WidgetXMLReader::kMaxNesting);
}

// Each child copies what "Self" holds so far, so the tree doubles: 1, 2, 4, 8 nodes and so on.
// Forty copies would reach 2 to the power of 40, about a million million nodes, from a script of a
// few lines.
TEST_F(WidgetSkinTest, SelfCopiesStopAtTheCopyLimit) {
    std::string xml = "<WidgetNode Name=\"Self\">";
    for (int i = 0; i < 40; ++i) {
        xml += "<WidgetSkinChild SkinTempName=\"Self\"/>";
    }
    xml += "</WidgetNode>";
    WidgetSkinXMLparse skin;
    EXPECT_FALSE(skin.parseText(xml, "self"));
    EXPECT_NE(skin.error().find("exceeds the copy limit"), std::string::npos);
    // Twice the limit leaves room for a last accepted copy that doubles the tree.
    EXPECT_LE(manager().getWidgetInfo("Self")->countNodes(), 2 * WidgetSkinXMLparse::kMaxCopyNodes);
}

TEST_F(WidgetSkinTest, SceneWithoutAnyErrorTemplateSkipsTheWidget) {
    // Removes the "Error" template too, so there is no fallback left for a missing name.
    manager().clearWidgetSkin();
    eng::Node* root = addNode();
    WidgetScenceXMLparse reader(root);
    EXPECT_FALSE(reader.parseText(
        R"(<S><Widget Name="X" SkinTempName="None"><Property Key="Pos" Value="5 5"/></Widget></S>)"));
    EXPECT_EQ(root->getChildrenCount(), 0);
    // The skipped widget's "Pos" must not fall through to the parent; otherwise the root would
    // stand at (5, 5).
    EXPECT_EQ(root->getPosition(), eng::Vec2(0, 0));
}

}  // namespace

namespace {

// Uses the plain fixture, without base.xml, so that "Error" comes from the shipped skin and not
// from the test skin.
TEST_F(WidgetFixture, ShippedSkinBuildsTheErrorTemplate) {
    ASSERT_TRUE(loadSkin("Script/OZWidgetSkin.xml"));
    eng::Node* error = manager().createWidget("Error", scene);
    auto* sprite = dynamic_cast<eng::Sprite*>(error);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->getContentSize().width, 0);
}

}  // namespace
