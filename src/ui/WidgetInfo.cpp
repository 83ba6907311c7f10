/*
 * Reads skin elements into typed templates and copies template trees. WidgetInfo::create looks the
 * element name up in a table of constructors, builds the matching class from the attributes and
 * records the type; name, order and children are left to the caller. A class constructor reads
 * only the attributes of its own type. copyNode duplicates one template through the copy
 * constructor of its class, and copyAll repeats this down the tree, so copies own separate
 * children but point to the same action objects.
 */
#include "ui/WidgetInfo.h"

#include <functional>

using utility::AttributeDict;
using utility::valueForBool;
using utility::valueForFloat;
using utility::valueForInt;
using utility::valueForKey;

// The list is written by hand because children holds unique_ptrs and cannot be copied. A field
// added to the class must be added here as well, or copies start with its default value.
WidgetInfo::WidgetInfo(const WidgetInfo& other)
    : name(other.name),
      type(other.type),
      order(other.order),
      userValues(other.userValues),
      buttonBindings(other.buttonBindings),
      properties(other.properties),
      actions(other.actions) {}

WidgetInfo::~WidgetInfo() = default;

std::unique_ptr<WidgetInfo> WidgetInfo::copyAll() const {
    // The copy arrives without children, so appending below keeps their order and adds none twice.
    std::unique_ptr<WidgetInfo> copy = copyNode();
    for (const std::unique_ptr<WidgetInfo>& child : children) {
        copy->children.push_back(child->copyAll());
    }
    return copy;
}

// A template counts itself first: a root with two children, one of which has a child of its own,
// gives 1 + 1 + 2 = 4.
size_t WidgetInfo::countNodes() const {
    size_t count = 1;
    for (const std::unique_ptr<WidgetInfo>& child : children) {
        count += child->countNodes();
    }
    return count;
}

WidgetImagic::WidgetImagic(const AttributeDict& dict)
    : textureInfo(WidgetFun::paseTextureInfo(valueForKey("TextureInfo", dict))),
      usePixWidth(valueForBool("UsePixWidth", dict)) {}

WidgetTxt::WidgetTxt(const AttributeDict& dict)
    : showTxt(valueForKey("ShowTxt", dict)), fontSize(valueForInt("FontSize", dict)) {}

WidgetTxtAtlas::WidgetTxtAtlas(const AttributeDict& dict)
    : showTxt(valueForKey("ShowTxt", dict)),
      texture(valueForKey("Texture", dict)),
      width(valueForInt("Width", dict)),
      height(valueForInt("Height", dict)),
      startChar(valueForInt("StartChar", dict)),
      actionNum(valueForBool("ActionNum", dict)) {}

WidgetEdit::WidgetEdit(const AttributeDict& dict)
    : backTexture(valueForKey("BackTexture", dict)),
      showTxt(valueForKey("ShowTxt", dict)),
      fontSize(valueForInt("FontSize", dict)),
      size(utility::valueForSize("Size", dict)) {}

WidgetButton::WidgetButton(const AttributeDict& dict)
    : nomalTexture(valueForKey("NomalTexture", dict)),
      pressTexture(valueForKey("PressTexture", dict)),
      disableTexture(valueForKey("DisableTexture", dict)) {}

// Shared by the check box and select box templates as a second base. It is no WidgetInfo itself,
// so it has no entry in the factory table.
WidgetSelectPictures::WidgetSelectPictures(const AttributeDict& dict)
    : unSelectTexture(valueForKey("UnSelectTexture", dict)),
      selectTexture(valueForKey("SelectTexture", dict)) {}

WidgetSider::WidgetSider(const AttributeDict& dict)
    : nomalTexture(valueForKey("NomalTexture", dict)),
      pressTexture(valueForKey("PressTexture", dict)),
      disableTexture(valueForKey("DisableTexture", dict)),
      maxValue(valueForFloat("MaxValue", dict)),
      maxPosY(valueForFloat("MaxPosY", dict)),
      moveByX(valueForBool("MoveByX", dict)) {}

WidgetProgressBar::WidgetProgressBar(const AttributeDict& dict)
    : backTexture(valueForKey("BackTexture", dict)),
      barTexture(valueForKey("BarTexture", dict)),
      fontSize(valueForInt("FontSize", dict)) {}

WidgetProgressTimer::WidgetProgressTimer(const AttributeDict& dict) : texture(valueForKey("Texture", dict)) {}

Widget9Sprite::Widget9Sprite(const AttributeDict& dict)
    : backTexture(valueForKey("BackTexture", dict)),
      size(utility::valueForSize("Size", dict)),
      insetsRect(utility::valueForRect("InsetsRect", dict)) {}

WidgetPanle::WidgetPanle(const AttributeDict& dict)
    : size(utility::valueForSize("Size", dict)), color(utility::parseColour(valueForKey("Color", dict))) {}

namespace {

using Factory = std::function<std::unique_ptr<WidgetInfo>(const AttributeDict&)>;

// Wraps the constructor of T so that classes of different types fit one table; the unique_ptr<T>
// converts to one of the base class on return.
template <class T>
Factory make() {
    return [](const AttributeDict& dict) { return std::make_unique<T>(dict); };
}

// Built on the first call and kept from then on. A new widget type needs an entry here, or create
// returns null for its element. The std::less<> comparator lets find take a string_view without
// making a std::string.
const std::map<std::string, Factory, std::less<>>& factories() {
    static const std::map<std::string, Factory, std::less<>> table = {
        {"WidgetNode", make<WidgetNode>()},
        {"WidgetNodeUI", make<WidgetNodeUI>()},
        {"WidgetClipper", make<WidgetClipper>()},
        {"WidgetImagic", make<WidgetImagic>()},
        {"WidgetTxt", make<WidgetTxt>()},
        {"WidgetColorTxt", make<WidgetColorTxt>()},
        {"WidgetTxtAtlas", make<WidgetTxtAtlas>()},
        {"WidgetEdit", make<WidgetEdit>()},
        {"WidgetButton", make<WidgetButton>()},
        {"WidgetCheckBox", make<WidgetCheckBox>()},
        {"WidgetSelectBox", make<WidgetSelectBox>()},
        {"WidgetSider", make<WidgetSider>()},
        {"WidgetProgressBar", make<WidgetProgressBar>()},
        {"WidgetProgressTimer", make<WidgetProgressTimer>()},
        {"Widget9Sprite", make<Widget9Sprite>()},
        {"WidgetList", make<WidgetList>()},
        {"WidgetAnimation", make<WidgetAnimation>()},
        {"WidgetPanle", make<WidgetPanle>()},
        {"WidgetSwitch_Button", make<WidgetSwitch_Button>()},
        {"WidgetLayout", make<WidgetLayout>()},
    };
    return table;
}

}  // namespace

std::unique_ptr<WidgetInfo> WidgetInfo::create(std::string_view type, const AttributeDict& dict) {
    const auto found = factories().find(type);
    if (found == factories().end()) {
        return nullptr;
    }
    std::unique_ptr<WidgetInfo> info = found->second(dict);
    // The constructors never see the element name, so it is set here; WidgetManager later picks
    // the node creator and property handler by it.
    info->type = type;
    return info;
}
