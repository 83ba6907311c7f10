/*
 * Builds a widget tree from JSON text. loadFile reads the text and passes it to loadText, which
 * parses it, checks the top object and starts a TreeBuilder at "root". For each object the builder
 * picks a row of kTypes, lets its make function create the widget and read the type's own keys,
 * applies the common keys, runs the step that needs the final size, and then recurses into the
 * children. Faults in single fields are logged and loading goes on; only an unreadable file, bad
 * JSON or an unusable root yields null.
 */
#include "engine/ui/LayoutLoader.h"

#include "engine/core/Log.h"
#include "engine/nodes/PictureSource.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutFields.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace eng {
namespace {

// Used when an edit box has no usable "size", because its create call needs one up front.
constexpr Size kDefaultEditBoxSize{200, 40};

// Texts are drawn into pictures of their size: a broken file must not ask for gigabytes.
constexpr float kSmallestFont = 1;
constexpr float kLargestFont = 512;
constexpr float kLargestTextArea = 4096;

// In these lists the position of a name is cast straight to the matching enum, so "right" becomes
// value 2. The order here and in the enum must change together.
const std::initializer_list<const char*> kHAlignments = {"left", "center", "right"};
const std::initializer_list<const char*> kVAlignments = {"top", "center", "bottom"};
const std::initializer_list<const char*> kDirections = {"none", "vertical", "horizontal", "both"};

// ---------------------------------------------------------------- per type

// Loads the picture named by `key` with `load`, which says whether the picture was found.
template <typename Load>
void readPicture(const LayoutFields& f, const char* key, Load load) {
    // An absent key or a value that is not a string ends here without calling load; the second
    // case has already been logged by the text read.
    std::string picture;
    if (f.text(key, picture) && !load(picture)) {
        f.missingPicture(key, picture);
    }
}

void readBackground(Layout* layout, const LayoutFields& f) {
    Color3B color;
    uint8_t opacity = 255;
    // Opacity is read first because it is applied together with the colour. An opacity without a
    // usable colour has nothing to act on, so it is reported and no colour layer is made.
    bool hasOpacity = f.byte("backgroundOpacity", opacity);
    if (f.color("backgroundColor", color)) {
        layout->setBackgroundColor(color, opacity);
    } else if (hasOpacity) {
        f.complain("backgroundOpacity", "given with a backgroundColor");
    }
    bool on = false;
    if (f.flag("backgroundScale9", on)) {
        layout->setBackgroundPictureScale9(on);
    }
    Rect insets;
    if (f.rect("capInsets", insets)) {
        layout->setBackgroundPictureCapInsets(insets);
    }
    // The picture comes after the slicing and inset settings, which the layout stores and passes
    // on to the sprite once it exists.
    readPicture(f, "background", [&](const std::string& name) { return layout->setBackgroundPicture(name); });
    if (f.flag("clipping", on)) {
        layout->setClippingEnabled(on);
    }
}

void readScrolling(ScrollView* view, const LayoutFields& f) {
    // A scroll view takes all the background keys of a layout, clipping included, before its own
    // keys.
    readBackground(view, f);
    int direction = 0;
    if (f.choice("direction", kDirections, direction)) {
        view->setDirection(static_cast<ScrollView::Direction>(direction));
    }
    bool bounce = false;
    if (f.flag("bounce", bounce)) {
        view->setBounceEnabled(bounce);
    }
}

Widget* makeWidget(const LayoutFields&) {
    return Widget::create();
}

Widget* makeLayout(const LayoutFields& f) {
    Layout* layout = Layout::create();
    readBackground(layout, f);
    return layout;
}

Widget* makeImageView(const LayoutFields& f) {
    ImageView* view = ImageView::create();
    bool on = false;
    if (f.flag("scale9", on)) {
        view->setScale9Enabled(on);
    }
    Rect insets;
    if (f.rect("capInsets", insets)) {
        view->setCapInsets(insets);
    }
    if (f.flag("flipX", on)) {
        view->setFlippedX(on);
    }
    if (f.flag("flipY", on)) {
        view->setFlippedY(on);
    }
    // Loading gives the view the picture's size. A "size" key still wins, because the common keys
    // are applied after this function returns.
    readPicture(f, "image", [&](const std::string& name) { return view->loadTexture(name); });
    return view;
}

// The outline asked for, if any: width 2 when only the colour is given.
bool readOutline(const LayoutFields& f, Color4B& color, int& width) {
    // These values stand in for whichever key is missing or malformed: an outlineWidth of 3 alone
    // gives opaque black at width 3. With neither key the function returns false and the callers
    // ignore both values.
    color = {0, 0, 0, 255};
    width = 0;
    bool hasColor = f.color4("outlineColor", color);
    bool hasWidth = f.integer("outlineWidth", width);
    if (hasColor && !hasWidth) {
        width = 2;
    }
    return hasColor || hasWidth;
}

Widget* makeText(const LayoutFields& f) {
    std::string string;
    std::string font;
    float fontSize = Text::kDefaultFontSize;
    Size area;
    int h = 0;
    int v = 0;
    // The results are ignored on purpose: a failed read leaves the variable at the default set
    // above, and everything is then passed to create in one go.
    f.text("text", string);
    f.text("font", font);
    f.number("fontSize", fontSize, kSmallestFont, kLargestFont);
    f.size("textArea", area, kLargestTextArea);
    f.choice("hAlign", kHAlignments, h);
    f.choice("vAlign", kVAlignments, v);
    Text* text = Text::create(string, font, fontSize, area, static_cast<TextHAlignment>(h),
                              static_cast<TextVAlignment>(v));
    // A null result makes the builder log the widget and leave it out together with its children.
    if (text == nullptr) {
        return nullptr;
    }
    Color3B color;
    if (f.color("textColor", color)) {
        text->setTextColor(color);
    }
    Color4B outline;
    int width = 0;
    if (readOutline(f, outline, width)) {
        text->enableOutline(outline, width);
    }
    return text;
}

Widget* makeButton(const LayoutFields& f) {
    Button* button = Button::create();
    if (button == nullptr) {
        return nullptr;
    }
    bool on = false;
    if (f.flag("scale9", on)) {
        button->setScale9Enabled(on);
    }
    Rect insets;
    if (f.rect("capInsets", insets)) {
        button->setCapInsets(insets);
    }
    readPicture(f, "normal", [&](const std::string& name) { return button->loadTextureNormal(name); });
    readPicture(f, "pressed", [&](const std::string& name) { return button->loadTexturePressed(name); });
    readPicture(f, "disabled", [&](const std::string& name) { return button->loadTextureDisabled(name); });
    float zoom = 0;
    if (f.number("pressedZoom", zoom)) {
        // Zero turns the pressed action off, while any other number, negative ones included, turns
        // it on and becomes the zoom scale. Without the key the button keeps its own settings.
        button->setPressedActionEnabled(zoom != 0);
        button->setZoomScale(zoom);
    }
    Color3B color;
    if (f.color("pressedTint", color)) {
        button->setPressedTint(color);
    }
    std::string text;
    float fontSize = 0;
    int h = 0;
    // The string is reused for font and title. That works because it is used only when the read
    // just before it succeeded.
    if (f.text("font", text)) {
        button->setTitleFontName(text);
    }
    if (f.number("fontSize", fontSize, kSmallestFont, kLargestFont)) {
        button->setTitleFontSize(fontSize);
    }
    if (f.color("textColor", color)) {
        button->setTitleColor(color);
    }
    if (f.choice("hAlign", kHAlignments, h)) {
        button->setTitleAlignment(static_cast<TextHAlignment>(h));
    }
    if (f.text("text", text)) {
        button->setTitleText(text);
    }
    Color4B outline;
    int width = 0;
    if (readOutline(f, outline, width)) {
        button->enableTitleOutline(outline, width);
    }
    return button;
}

Widget* makeCheckBox(const LayoutFields& f) {
    CheckBox* box = CheckBox::create();
    readPicture(f, "background", [&](const std::string& name) { return box->loadBackground(name); });
    readPicture(f, "backgroundPressed",
                [&](const std::string& name) { return box->loadBackgroundPressed(name); });
    readPicture(f, "checkMark", [&](const std::string& name) { return box->loadCheckMark(name); });
    readPicture(f, "backgroundDisabled",
                [&](const std::string& name) { return box->loadBackgroundDisabled(name); });
    readPicture(f, "checkMarkDisabled",
                [&](const std::string& name) { return box->loadCheckMarkDisabled(name); });
    Color3B tint;
    if (f.color("pressedTint", tint)) {
        box->setPressedTint(tint);
    }
    bool selected = false;
    if (f.flag("selected", selected)) {
        box->setSelected(selected);
    }
    return box;
}

Widget* makeScrollView(const LayoutFields& f) {
    ScrollView* view = ScrollView::create();
    readScrolling(view, f);
    return view;
}

Widget* makeListView(const LayoutFields& f) {
    ListView* list = ListView::create();
    readScrolling(list, f);
    // The direction key was applied through the scroll view's setter, so the list is given the
    // same direction here. This runs even when the key is absent, and then passes on whatever
    // direction the view already has.
    list->setListDirection(list->getDirection());
    float margin = 0;
    if (f.number("margin", margin)) {
        list->setItemsMargin(margin);
    }
    int gravity = 0;
    // The position in this list is cast to ListView::Gravity, so "top" is value 3. The names must
    // stay in the order of the enum.
    if (f.choice("gravity", {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"},
                 gravity)) {
        list->setGravity(static_cast<ListView::Gravity>(gravity));
    }
    return list;
}

Widget* makeEditBox(const LayoutFields& f) {
    Size size = kDefaultEditBoxSize;
    std::string text;
    // Size and background are read here because create takes them. The common keys include "size"
    // too, so it is applied once more after the box is made.
    f.size("size", size);
    f.text("background", text);
    EditBox* box = EditBox::create(size, text);
    if (box == nullptr) {
        return nullptr;
    }
    // A missing background does not stop the box from being made, so it is detected afterwards: a
    // name was given but the box has no background. This must come before the string is reused for
    // the font.
    if (!text.empty() && box->getBackground() == nullptr) {
        f.missingPicture("background", text);
    }
    Color3B color;
    float fontSize = 0;
    int number = 0;
    bool on = false;
    if (f.text("font", text)) {
        box->setFontName(text);
    }
    if (f.number("fontSize", fontSize, kSmallestFont, kLargestFont)) {
        box->setFontSize(fontSize);
    }
    if (f.color("textColor", color)) {
        box->setFontColor(color);
    }
    if (f.color("placeholderColor", color)) {
        box->setPlaceholderFontColor(color);
    }
    if (f.text("placeholder", text)) {
        box->setPlaceHolder(text);
    }
    if (f.integer("maxLength", number)) {
        box->setMaxLength(number);
    }
    if (f.flag("password", on)) {
        // An explicit false sets the Normal flag; an absent key leaves the flag alone.
        box->setInputFlag(on ? EditBox::InputFlag::Password : EditBox::InputFlag::Normal);
    }
    // As with the other choices, the position is cast to the enum: "numeric" is value 2 of
    // InputMode and "send" below is value 2 of ReturnType.
    if (f.choice("inputMode", {"any", "email", "numeric", "phone", "url", "decimal", "singleLine"}, number)) {
        box->setInputMode(static_cast<EditBox::InputMode>(number));
    }
    if (f.choice("returnType", {"default", "done", "send", "search", "go"}, number)) {
        box->setReturnType(static_cast<EditBox::ReturnType>(number));
    }
    if (f.text("text", text)) {
        box->setText(text);
    }
    return box;
}

// Runs after the common keys, so the view already has its final size when the inner size is set.
// The cast relies on only the ScrollView row of kTypes naming this function; a row for a type not
// derived from ScrollView must not use it.
void readInnerSize(Widget* widget, const LayoutFields& f) {
    Size size;
    if (f.size("innerSize", size)) {
        static_cast<ScrollView*>(widget)->setInnerContainerSize(size);
    }
}

// One row per value of "type". The builder calls make first, then applies the common keys, then
// calls afterSize if there is one.
struct WidgetType {
    const char* name;
    Widget* (*make)(const LayoutFields& fields);
    // Fields that need the widget's size first; may be null.
    void (*afterSize)(Widget* widget, const LayoutFields& fields);
    // Whether the widget's size comes from its content, never from "size".
    bool sizedByContent;
};

// The first row doubles as the fallback for a missing or unknown type, so the plain Widget must
// stay at the top.
const WidgetType kTypes[] = {
    {"Widget", makeWidget, nullptr, false},
    {"Layout", makeLayout, nullptr, false},
    {"ImageView", makeImageView, nullptr, false},
    {"Text", makeText, nullptr, true},
    {"Button", makeButton, nullptr, false},
    {"CheckBox", makeCheckBox, nullptr, false},
    {"ScrollView", makeScrollView, readInnerSize, false},
    {"ListView", makeListView, nullptr, false},
    {"EditBox", makeEditBox, nullptr, false},
};

// ---------------------------------------------------------------- every type

// One key every type reads; only the keys a widget has are looked at.
using CommonField = void (*)(Widget* widget, const LayoutFields& f, const char* key);

void readUserData(Widget* widget, const LayoutFields& f, const char* key) {
    // The pointer is used without a null check: readCommon calls this only for a key it has just
    // met in the same object.
    const rapidjson::Value* user = f.find(key);
    if (!user->IsObject()) {
        f.complain(key, "an object of strings");
        return;
    }
    for (const auto& member : user->GetObject()) {
        if (!member.value.IsString()) {
            f.complain(key, "an object of strings");
            // Only the entry that is not a string is skipped, with one log line for each; the
            // other entries are still stored.
            continue;
        }
        widget->setUserString(std::string(member.name.GetString(), member.name.GetStringLength()),
                              std::string(member.value.GetString(), member.value.GetStringLength()));
    }
}

// A field read with LayoutFields::reader into a Type named value, then body.
#define FIELD(reader, Type, body)                                \
    [](Widget* widget, const LayoutFields& f, const char* key) { \
        Type value{};                                            \
        if (f.reader(key, value)) {                              \
            body;                                                \
        }                                                        \
    }

// The map is built on the first call and then shared by all widgets. Its keys are views of string
// literals, which live as long as the program. The lambdas capture nothing, which is what lets
// them convert to plain function pointers.
const std::unordered_map<std::string_view, CommonField>& commonFields() {
    static const std::unordered_map<std::string_view, CommonField> fields = {
        {"name", FIELD(text, std::string, widget->setName(value))},
        {"tag", FIELD(integer, int, widget->setTag(value))},
        {"anchor", FIELD(point, Vec2, widget->setAnchorPoint(value))},
        {"size", FIELD(size, Size, widget->setContentSize(value))},
        {"position", FIELD(point, Vec2, widget->setPosition(value))},
        {"scale", FIELD(scale, Vec2, widget->setScale(value.x, value.y))},
        {"rotation", FIELD(number, float, widget->setRotation(value))},
        {"visible", FIELD(flag, bool, widget->setVisible(value))},
        {"cascadeOpacity", FIELD(flag, bool, widget->setCascadeOpacityEnabled(value))},
        {"cascadeColor", FIELD(flag, bool, widget->setCascadeColorEnabled(value))},
        {"opacity", FIELD(byte, uint8_t, widget->setOpacity(value))},
        {"color", FIELD(color, Color3B, widget->setColor(value))},
        {"touchEnabled", FIELD(flag, bool, widget->setTouchEnabled(value))},
        {"swallowTouches", FIELD(flag, bool, widget->setSwallowTouches(value))},
        {"enabled", FIELD(flag, bool, widget->setEnabled(value))},
        {"bright", FIELD(flag, bool, widget->setBright(value))},
        {"userData", readUserData},
    };
    return fields;
}

#undef FIELD

// The keys of every type, in the file's order (their setters do not depend
// on each other); "size" is left out where the content decides the size.
void readCommon(Widget* widget, const LayoutFields& f, const rapidjson::Value& object, bool sizedByContent) {
    const auto& fields = commonFields();
    for (const auto& member : object.GetObject()) {
        std::string_view key(member.name.GetString(), member.name.GetStringLength());
        auto field = fields.find(key);
        // Keys not in the table are passed over silently, because the type's own keys, such as
        // "text" or "children", sit in the same object. A misspelt key therefore leaves no trace
        // in the log.
        if (field == fields.end() || (sizedByContent && key == "size")) {
            continue;
        }
        // The value is looked up again by name. If a key occurs twice, its setter runs twice, both
        // times with the first value.
        field->second(widget, f, member.name.GetString());
    }
}

// Builds depth first: build makes one widget and buildChildren calls build for each of its
// children. The label is held by reference and must outlive the builder.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& label) : m_label(label) {}

    // The widget of one object, with its subtree; null when it is not a widget at all.
    Widget* build(const rapidjson::Value& object, const std::string& where, int depth, int& zOrder) {
        if (!object.IsObject()) {
            eng::log("Layout %s: %s is not a widget object; left out", m_label.c_str(), where.c_str());
            return nullptr;
        }
        LayoutFields fields(object, m_label, where);
        std::string typeName;
        if (!fields.text("type", typeName)) {
            eng::log("Layout %s: %s has no \"type\"; loaded as a plain Widget", m_label.c_str(),
                     where.c_str());
        }
        // Starts at the plain Widget, which stays chosen when the type is absent, empty, malformed
        // or unknown. Names are matched exactly, including case.
        const WidgetType* type = &kTypes[0];
        if (!typeName.empty()) {
            auto known = std::find_if(std::begin(kTypes), std::end(kTypes),
                                      [&](const WidgetType& t) { return typeName == t.name; });
            if (known != std::end(kTypes)) {
                type = known;
            } else {
                eng::log("Layout %s: %s has the unknown type \"%s\"; loaded as a plain Widget",
                         m_label.c_str(), where.c_str(), typeName.c_str());
            }
        }
        Widget* widget = type->make(fields);
        if (widget == nullptr) {
            eng::log("Layout %s: %s (%s) could not be made; left out", m_label.c_str(), where.c_str(),
                     type->name);
            return nullptr;
        }
        // The order matters: common keys override what make set, such as an image's size, and
        // afterSize relies on the size applied here. For types sized by content the "size" key is
        // skipped.
        readCommon(widget, fields, object, type->sizedByContent);
        if (type->afterSize != nullptr) {
            type->afterSize(widget, fields);
        }
        // The z-order is handed back rather than set here, because the parent needs it when it
        // adds the child. It is reset first since a failed read leaves the variable as it was.
        zOrder = 0;
        fields.integer("zOrder", zOrder);
        buildChildren(widget, fields, where, depth);
        return widget;
    }

private:
    void buildChildren(Widget* parent, const LayoutFields& fields, const std::string& where, int depth) {
        const rapidjson::Value* children = fields.find("children");
        if (children == nullptr) {
            return;
        }
        if (!children->IsArray()) {
            fields.complain("children", "an array of widget objects");
            return;
        }
        // The root has depth 0, and a widget at the limit is still built but gets no children.
        // With a limit of 2, root, children and grandchildren load and anything below is dropped.
        // This also bounds the recursion between build and buildChildren.
        if (depth >= LayoutLoader::kMaxDepth) {
            eng::log("Layout %s: %s nests deeper than %d levels; its children are left out", m_label.c_str(),
                     where.c_str(), LayoutLoader::kMaxDepth);
            return;
        }
        rapidjson::SizeType index = 0;
        for (const rapidjson::Value& child : children->GetArray()) {
            int zOrder = 0;
            // The index advances for entries that are left out too, so a path names the position
            // in the file: "root/2/5" is the sixth entry under the root's third.
            Widget* widget = build(child, where + "/" + std::to_string(index++), depth + 1, zOrder);
            if (widget != nullptr) {
                parent->addLayoutChild(widget, zOrder);
            }
        }
    }

    const std::string& m_label;
};

// Line and column (from 1) of a byte offset, for people reading the log.
std::pair<int, int> lineAndColumn(std::string_view text, size_t offset) {
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

Widget* LayoutLoader::loadFile(const std::string& file) {
    std::optional<std::string> text = FileUtils::instance().readText(file);
    if (!text) {
        eng::log("Layout %s: cannot be read", file.c_str());
        return nullptr;
    }
    // The file name doubles as the label that starts the log lines.
    return loadText(*text, file);
}

Widget* LayoutLoader::loadText(std::string_view json, const std::string& label) {
    rapidjson::Document document;
    // Iterative parsing: a file of deeply nested brackets cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) {
        // The parser reports only a byte offset, so the line and column are worked out from the
        // original text.
        auto [line, column] = lineAndColumn(json, document.GetErrorOffset());
        eng::log("Layout %s: not JSON at byte %zu (line %d, column %d): %s", label.c_str(),
                 document.GetErrorOffset(), line, column,
                 rapidjson::GetParseError_En(document.GetParseError()));
        return nullptr;
    }
    if (!document.IsObject()) {
        eng::log("Layout %s: the file should be an object with a \"root\" widget", label.c_str());
        return nullptr;
    }
    LayoutFields top(document, label, "the file");
    const rapidjson::Value* version = top.find("version");
    // A missing version is accepted silently. Anything but the integer 1, such as 2 or "1", is
    // logged, and loading goes on regardless.
    if (version != nullptr && !(version->IsInt() && version->GetInt() == 1)) {
        eng::log("Layout %s: \"version\" should be 1; reading it as version 1", label.c_str());
    }
    const rapidjson::Value* root = top.find("root");
    if (root == nullptr || !root->IsObject()) {
        eng::log("Layout %s: no \"root\" widget object", label.c_str());
        return nullptr;
    }
    // This object lives until the function returns, so it spans every picture load made while the
    // tree is built.
    PictureLookupScope pictures;
    TreeBuilder builder(label);
    int zOrder = 0;
    Widget* widget = builder.build(*root, "root", 0, zOrder);
    if (widget != nullptr) {
        // The root has no parent here to receive its z-order through addLayoutChild, so it is set
        // on the widget directly.
        widget->setLocalZOrder(zOrder);
    }
    return widget;
}

}  // namespace eng
