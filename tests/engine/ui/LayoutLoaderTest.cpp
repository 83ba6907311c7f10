/*
 * Feeds JSON layouts to the loader, as literal text or from a file on disk, and checks the widget
 * tree that comes back and the lines that go to the log. A helper hangs a loaded root in the
 * scene, and tests then reach single widgets by name or by tag. A table of broken inputs separates
 * two outcomes: no tree at all, or a tree that still holds a widget named "survivor". The log
 * checks match pieces of the loader's messages, so the wording there and here has to change
 * together.
 */
#include "engine/ui/LayoutLoader.h"

#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "support/LogLines.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Layout files in, widget trees out: every field reaches its widget, the
// lookups find what screens ask for, and bad files fail or degrade as documented.
namespace {

using namespace eng;

class LayoutLoaderTest : public UiFixture {
protected:
    // Loads `json`, keeping the tree alive in the scene.
    Widget* load(const std::string& json) {
        // The name stands in for a path: it turns up in the log lines, where the bad-file test
        // looks for it in every row.
        Widget* root = LayoutLoader::loadText(json, "test.json");
        if (root != nullptr) {
            scene->addChild(root);
        }
        return root;
    }
    template <typename T>
    T* named(Node* root, const char* name) {
        // A widget of the right name but another type gives null just like an absent one, so a
        // single null check by the caller covers both.
        return dynamic_cast<T*>(findWidgetByName(root, name));
    }
};

TEST_F(LayoutLoaderTest, NamesTagsUserStringsAndZOrderReachTheTree) {
    Widget* root = load(R"({"version": 1, "root": {"type": "Layout", "name": "screen", "tag": 7, "children": [
        {"type": "Button", "name": "back", "tag": 1000, "zOrder": 5, "userData": {"MoveTime": "0.3", "InPos": "1 2"}},
        {"type": "Widget", "name": "front", "tag": 1001, "zOrder": -2},
        {"type": "Widget", "name": "same", "tag": 1002, "zOrder": 5}
    ]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "screen");
    EXPECT_EQ(root->getTag(), 7);
    Widget* back = named<Button>(root, "back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTag(), 1000);
    EXPECT_EQ(back->getLocalZOrder(), 5);
    EXPECT_EQ(back->getUserString("MoveTime"), "0.3");
    EXPECT_EQ(back->getUserString("InPos"), "1 2");
    EXPECT_EQ(back->getUserString("absent"), "");
    // Drawing order: z-order first, file order among equals.
    const std::vector<Node*>& children = root->getChildren();
    // File order has z-orders 5, -2, 5 and drawing order -2, 5, 5: "front" moves ahead, while
    // "back" and "same" tie and must keep their order. The size is asserted because the next lines
    // index up to 2.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->getName(), "front");
    EXPECT_EQ(children[1]->getName(), "back");
    EXPECT_EQ(children[2]->getName(), "same");
}

TEST_F(LayoutLoaderTest, CommonFieldsReachEveryWidget) {
    Widget* root = load(R"({"root": {"type": "Widget", "name": "w", "position": [10, 20], "anchor": [0.5, 1],
        "size": [30, 40], "scale": [2, 3], "rotation": 45, "visible": false, "opacity": 128,
        "color": [1, 2, 3], "touchEnabled": true, "swallowTouches": false, "enabled": false, "bright": false}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), (Vec2{10, 20}));
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0.5f, 1}));
    EXPECT_EQ(root->getContentSize(), (Size{30, 40}));
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), 3);
    EXPECT_EQ(root->getRotation(), 45);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(root->getOpacity(), 128);
    EXPECT_EQ(root->getColor(), (Color3B{1, 2, 3}));
    EXPECT_TRUE(root->isTouchEnabled());
    EXPECT_FALSE(root->isSwallowTouches());
    EXPECT_FALSE(root->isEnabled());
    EXPECT_FALSE(root->isBright());
}

TEST_F(LayoutLoaderTest, TypeFieldsReachTheirWidgets) {
    std::string white = plain("white", 20, 10, testpic::kWhite);
    // The raw string is closed and reopened around each use of `white`, so that the path lands
    // inside the JSON quotes. It goes in unescaped and must therefore hold no quote or backslash.
    Widget* root = load(R"({"root": {"type": "Layout", "clipping": true, "backgroundColor": [9, 8, 7],
        "background": ")" +
                        white + R"(", "children": [
        {"type": "ImageView", "name": "image", "image": ")" +
                        white + R"(", "flipX": true},
        {"type": "Text", "name": "text", "text": "Hi", "fontSize": 30, "textColor": [255, 0, 0], "hAlign": "right",
         "size": [999, 999]},
        {"type": "Button", "name": "button", "normal": ")" +
                        white + R"(", "text": "OK", "fontSize": 24,
         "pressedZoom": 0.2, "scale9": true},
        {"type": "CheckBox", "name": "check", "background": ")" +
                        white + R"(", "selected": true},
        {"type": "ScrollView", "name": "scroll", "size": [100, 50], "innerSize": [100, 400], "direction": "both",
         "children": [{"type": "Widget", "name": "deep", "tag": 3}]},
        {"type": "ListView", "name": "list", "margin": 4, "gravity": "right", "direction": "horizontal",
         "children": [{"type": "Widget", "name": "item0"}, {"type": "Widget", "name": "item1"}]},
        {"type": "EditBox", "name": "edit", "size": [260, 44], "maxLength": 6, "password": true,
         "inputMode": "numeric", "placeholder": "ID", "text": "1234567"}
    ]}})");
    ASSERT_NE(root, nullptr);
    auto* layout = static_cast<Layout*>(root);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getBackgroundColor(), (Color3B{9, 8, 7}));
    EXPECT_TRUE(layout->hasBackgroundPicture());

    auto* image = named<ImageView>(root, "image");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->hasPicture());
    EXPECT_TRUE(image->isFlippedX());
    // The JSON gives this widget no "size", so it takes the 20 x 10 of the picture made at the
    // top.
    EXPECT_EQ(image->getContentSize(), (Size{20, 10})) << "the picture's size";

    auto* text = named<Text>(root, "text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hi");
    EXPECT_EQ(text->getFontSize(), 30);
    EXPECT_EQ(text->getTextColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(text->getTextHorizontalAlignment(), TextHAlignment::Right);
    // The JSON asks for 999 x 999, but a Text measures itself from its string and font, so that
    // size is not used.
    EXPECT_LT(text->getContentSize().width, 999) << "a text is as large as its text";
    EXPECT_GT(text->getContentSize().width, 0);

    auto* button = named<Button>(root, "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleFontSize(), 24);
    // The one field "pressedZoom" both switches the press action on and sets its scale. The scale
    // is compared with a tolerance, as 0.2 has no exact binary form.
    EXPECT_TRUE(button->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.2f);
    EXPECT_TRUE(button->isScale9Enabled());
    // There is no "touchEnabled" in the JSON: a loaded button takes touches without it.
    EXPECT_TRUE(button->isTouchEnabled());

    EXPECT_TRUE(named<CheckBox>(root, "check")->isSelected());

    auto* scroll = named<ScrollView>(root, "scroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getInnerContainerSize(), (Size{100, 400}));
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::Both);
    // Children of a ScrollView hang in its inner container, not in the view itself. The next check
    // shows that findChildByTag looks through to that container, so callers can pass the view.
    EXPECT_EQ(findWidgetByName(root, "deep")->getParent(), scroll->getInnerContainer());
    EXPECT_EQ(findChildByTag(scroll, 3)->getName(), "deep") << "tags of a scroll view's children";

    auto* list = named<ListView>(root, "list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "item1");
    EXPECT_EQ(list->getItemsMargin(), 4);
    EXPECT_EQ(list->getGravity(), ListView::Gravity::Right);
    EXPECT_EQ(list->getDirection(), ScrollView::Direction::Horizontal);

    auto* edit = named<EditBox>(root, "edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getContentSize(), (Size{260, 44}));
    EXPECT_EQ(edit->getText(), "123456") << "cut to the maximum";
    EXPECT_EQ(edit->getInputFlag(), EditBox::InputFlag::Password);
    EXPECT_EQ(edit->getInputMode(), EditBox::InputMode::Numeric);
    EXPECT_EQ(edit->getPlaceHolder(), "ID");
}

TEST_F(LayoutLoaderTest, LookupsFindByNameAnywhereAndByTagAmongDirectChildren) {
    Widget* root = load(R"({"root": {"type": "Widget", "name": "root", "children": [
        {"type": "Widget", "name": "panel", "tag": 1000, "children": [
            {"type": "Widget", "name": "Button_Close", "tag": 2000},
            {"type": "Widget", "name": "twin", "tag": 1}]},
        {"type": "Widget", "name": "twin", "tag": 2}
    ]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(findWidgetByName(root, "root"), root);
    ASSERT_NE(findWidgetByName(root, "Button_Close"), nullptr);
    EXPECT_EQ(findWidgetByName(root, "Button_Close")->getTag(), 2000);
    // The search goes all the way down into "panel", the first child, before it looks at the
    // second, so it returns tag 1 although the twin with tag 2 lies nearer the root.
    EXPECT_EQ(findWidgetByName(root, "twin")->getTag(), 1) << "depth first: the panel's comes first";
    EXPECT_EQ(findWidgetByName(root, "nobody"), nullptr);
    EXPECT_EQ(findWidgetByName(root, ""), nullptr);

    EXPECT_EQ(findChildByTag(root, 1000)->getName(), "panel");
    // Tag 2000 exists, but two levels down. A tag lookup covers one level, so the next line
    // reaches it by way of tag 1000.
    EXPECT_EQ(findChildByTag(root, 2000), nullptr) << "a grandchild is not a child";
    EXPECT_EQ(findChildByTag(findChildByTag(root, 1000), 2000)->getName(), "Button_Close");
    // Null in, null out lets lookups be nested as above: a missing outer node makes the whole
    // chain null.
    EXPECT_EQ(findChildByTag(nullptr, 1), nullptr);
}

TEST_F(LayoutLoaderTest, LoadsFromAFileAndTheDocumentedExampleIsValid) {
    std::ifstream doc(std::string(MAHJONG_SOURCE_DIR) + "/docs/layout-format.md");
    std::stringstream text;
    text << doc.rdbuf();
    std::string markdown = text.str();
    size_t start = markdown.find("```json\n");
    // An unreadable document leaves `markdown` empty, so this also stops the test on a wrong
    // source path.
    ASSERT_NE(start, std::string::npos);
    start += 8;
    // `start` is now past the 8 characters of the opening fence, so this search finds the closing
    // one. substr takes a length, hence the subtraction.
    std::string json = markdown.substr(start, markdown.find("```", start) - start);
    std::string file = dir / "example.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(file) << json;

    LogLines log;
    Widget* root = LayoutLoader::loadFile(file);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    EXPECT_EQ(root->getName(), "ZhanJiPlane");
    EXPECT_NE(findWidgetByName(root, "Button_ZhanJiJiLv"), nullptr);
    EXPECT_NE(findChildByTag(findWidgetByName(root, "rooms"), 1001), nullptr);
    // These two phrases are the ones the bad-file rows expect for a wrong shape and a missing
    // picture. As this checks for absence, reworded messages would let it pass without testing
    // anything.
    EXPECT_FALSE(log.contains("should be")) << "every field of the example has its documented shape";
    EXPECT_FALSE(log.contains("missing picture")) << "the example shows pictures the assets hold";
}

// One broken input and what the loader makes of it. When `loads` is true, the JSON must contain a
// widget named "survivor", because the test looks it up.
struct BadFile {
    const char* name;
    const char* json;
    bool loads;
    const char* logged;  // a piece of the log line
};

class LayoutBadFileTest : public LayoutLoaderTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LayoutBadFileTest, FailsOrDegradesAsDocumented) {
    const BadFile& c = GetParam();
    LogLines log;
    Widget* root = load(c.json);
    EXPECT_EQ(root != nullptr, c.loads);
    EXPECT_TRUE(log.contains(c.logged)) << "log should contain: " << c.logged;
    EXPECT_TRUE(log.contains("test.json")) << "the file is named";
    if (c.loads) {
        // The lookup includes the root, so rows whose only widget is the root, such as NoType and
        // BadChoice, give that name to the root itself.
        EXPECT_NE(findWidgetByName(root, "survivor"), nullptr) << "the rest of the file loads";
    }
}

// Byte offsets count from 0 and columns from 1: in NotJson the brace after the trailing comma is
// byte 27, column 28. A child of unknown type keeps its own children, since "survivor" sits inside
// the Gizmo. WrongShapes spoils five fields of one widget, which still loads; its 1e300 is beyond
// the range of a float. HugeText tries a font size past either end of the range, 1e8 and 0. Row
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LayoutBadFileTest,
    ::testing::Values(
        BadFile{"NotJson", "{\"root\": {\"type\": \"Widget\",}\n}", false,
                "not JSON at byte 27 (line 1, column 28)"},
        BadFile{"Empty", "", false, "not JSON at byte 0"},
        BadFile{"TopLevelArray", "[1, 2]", false, "should be an object"},
        BadFile{"NoRoot", R"({"version": 1})", false, "no \"root\""},
        BadFile{"RootNotObject", R"({"root": [1]})", false, "no \"root\""},
        BadFile{"UnknownType",
                R"({"root": {"type": "Widget", "children": [{"type": "Gizmo", "name": "g", "children": [
                    {"type": "Widget", "name": "survivor"}]}]}})",
                true, "unknown type \"Gizmo\""},
        BadFile{"MissingPicture",
                R"({"root": {"type": "Widget", "children": [{"type": "ImageView", "image": "no/such.png"},
                    {"type": "Button", "name": "survivor", "normal": "no/such.png"}]}})",
                true, "missing picture no/such.png"},
        BadFile{"WrongShapes",
                R"({"root": {"type": "Widget", "name": 5, "children": [{"type": "Widget", "name": "survivor",
                    "size": "big", "tag": 1.5, "color": [1, 2], "userData": {"k": 1}, "position": [1e300, 0]}]}})",
                true, "\"size\" should be [width, height]"},
        BadFile{"ChildNotAnObject",
                R"({"root": {"type": "Widget", "children": [7, {"type": "Widget", "name": "survivor"}]}})",
                true, "root/0 is not a widget object"},
        BadFile{"HugeText",
                R"({"root": {"type": "Widget", "children": [{"type": "Text", "text": "x", "fontSize": 1e8,
                    "textArea": [1e8, 1e8]}, {"type": "Button", "name": "survivor", "text": "x", "fontSize": 0}]}})",
                true, "\"fontSize\" should be between"},
        BadFile{"NoType", R"({"root": {"name": "survivor"}})", true, "has no \"type\""},
        BadFile{"BadChoice", R"({"root": {"type": "ListView", "name": "survivor", "gravity": "middle"}})",
                true, "\"gravity\" should be one of"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LayoutLoaderTest, DeepNestingIsCutOffInsteadOfExhaustingTheStack) {
    // The root object is left open here. The first loop opens each child inside the one before,
    // the second closes them all, and the final "}}" closes the root and the outer object.
    std::string json = R"({"root": {"type": "Widget", "name": "survivor")";
    for (int i = 0; i < 5000; ++i) {
        json += R"(, "children": [{"type": "Widget")";
    }
    for (int i = 0; i < 5000; ++i) {
        json += "}]";
    }
    json += "}}";
    LogLines log;
    Widget* root = load(json);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.contains("nests deeper than 64 levels"));
    int depth = 0;
    // Each level has a single child, so following the first one walks the whole chain. The root
    // counts as 0, which makes `depth` the number of levels kept below it.
    for (Node* node = root; !node->getChildren().empty(); node = node->getChildren().front()) {
        ++depth;
    }
    EXPECT_EQ(depth, LayoutLoader::kMaxDepth);
}

TEST_F(LayoutLoaderTest, UnreadableFileIsNamed) {
    LogLines log;
    EXPECT_EQ(LayoutLoader::loadFile(dir / "missing.json"), nullptr);
    EXPECT_TRUE(log.contains("missing.json"));
}

}  // namespace
