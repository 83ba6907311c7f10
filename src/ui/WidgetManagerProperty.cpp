/*
 * Applies properties, given as text keys and values, to widget nodes. propertyHandler maps a
 * template type to the handler for that type's own keys; the list form of changeProperty runs this
 * handler and then the common changeProperty for each property, and logs a key that neither knows.
 * changePropertyByType does the same for a single key without reporting unknown ones. A handler
 * returns false only for a key it does not know, so a known key with an unusable value still
 * returns true. Properties take effect in list order, so one that needs a parent, child or texture
 * must follow whatever provides it.
 */
#include "ui/WidgetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nodes/ClipNode.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "ui/AnimationWidget.h"
#include "ui/ButtonEx.h"
#include "ui/ColorTxt.h"
#include "ui/EBLabel.h"
#include "ui/EditBoxWidget.h"
#include "ui/LabelAtlasAction.h"
#include "ui/ListViewEx.h"
#include "ui/MaskSprite.h"
#include "ui/ProgressBarWidget.h"
#include "ui/Scale9SpriteEx.h"
#include "ui/ScriptParam.h"
#include "ui/SliderMenu.h"
#include "ui/UtilityGeometry.h"
#include "ui/WidgetFun.h"

#include <map>

using utility::parseValue;

namespace {

// "flag" or "flag:mode".
bool parseFlagMode(const std::string& value, int& mode) {
    const std::vector<std::string> parts = utility::split(value, ":");
    if (parts.empty() || !parseValue<bool>(parts[0])) {
        return false;
    }
    mode = parts.size() > 1 ? parseValue<int>(parts[1]) : 0;
    return true;
}

// The text after the `count`-th ":"; false when there are fewer.
bool splitHead(const std::string& value, size_t count, std::vector<std::string>& head, std::string& rest) {
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t colon = value.find(':', start);
        if (colon == std::string::npos) {
            return false;
        }
        head.push_back(value.substr(start, colon - start));
        start = colon + 1;
    }
    rest = value.substr(start);
    return true;
}

// "UV": linear sampling with the wrap mode given by its GL name; any other
// value leaves the texture as it is.
void applyTextureUV(eng::Texture* texture, const std::string& value) {
    // The name is checked before the texture, so a wrong value is logged even for a sprite that
    // has no texture yet.
    const bool repeat = value == "GL_REPEAT";
    if (!repeat && value != "GL_CLAMP_TO_EDGE") {
        eng::log("UV: %s is neither GL_REPEAT nor GL_CLAMP_TO_EDGE; the sampling stays", value.c_str());
        return;
    }
    if (texture != nullptr) {
        texture->setFilter(eng::TextureFilter::Linear);
        texture->setWrap(repeat ? eng::TextureWrap::Repeat : eng::TextureWrap::ClampToEdge);
    }
}

// A title outline without a width of its own.
constexpr int kDefaultOutlineWidth = 1;
// "OutLine" of texts without a width.
constexpr int kTextOutlineWidth = 2;

}  // namespace

// Returns null for a type that is not in the table, so callers must test the result before calling
// through it.
WidgetManager::PropertyHandler WidgetManager::propertyHandler(std::string_view type) {
    // Built once, on the first call. std::less<> lets the string_view be looked up without making
    // a std::string. A new handler has no effect until its type is listed here.
    static const std::map<std::string, PropertyHandler, std::less<>> table = {
        {"WidgetNode", &WidgetManager::changeNodeProperty},
        {"WidgetImagic", &WidgetManager::changeImagicProperty},
        {"WidgetClipper", &WidgetManager::changeClipperProperty},
        {"WidgetColorTxt", &WidgetManager::changeColorTxtProperty},
        {"WidgetTxt", &WidgetManager::changeTxtProperty},
        {"WidgetEdit", &WidgetManager::changeEditProperty},
        {"WidgetButton", &WidgetManager::changeButtonProperty},
        {"WidgetSider", &WidgetManager::changeSiderProperty},
        {"WidgetProgressBar", &WidgetManager::changeProgressBarProperty},
        {"Widget9Sprite", &WidgetManager::change9SpriteProperty},
        {"WidgetList", &WidgetManager::changeListProperty},
        {"WidgetAnimation", &WidgetManager::changeAnimationProperty},
        {"WidgetTxtAtlas", &WidgetManager::changeTxtAtlasProperty},
        {"WidgetCheckBox", &WidgetManager::changeCheckBoxProperty},
        {"WidgetProgressTimer", &WidgetManager::changeProgressTimerProperty},
        {"WidgetLayout", &WidgetManager::changeLayoutProperty},
        {"WidgetPanle", &WidgetManager::changePanleProperty},
        {"WidgetSwitch_Button", &WidgetManager::changeSwitch_ButtonProperty},
        {"WidgetSelectBox", &WidgetManager::changeSelectBoxProperty},
        {"WidgetNodeUI", &WidgetManager::changeNodeUIProperty},
    };
    const auto found = table.find(type);
    return found != table.end() ? found->second : nullptr;
}

void WidgetManager::changeProperty(eng::Node* node, const std::vector<stringKeyValue>& list,
                                   PropertyHandler handler, const std::string& file) {
    for (const stringKeyValue& property : list) {
        // Both calls are made for each property, whatever the first returns. This matters because
        // a typed handler returns true for every key when the node is not of its class, and common
        // keys such as Pos must still be applied then.
        const bool typed = handler != nullptr && (this->*handler)(node, property.Key, property.Value);
        const bool common = changeProperty(node, property.Key, property.Value);
        // The insertion succeeds only the first time a file and key pair is seen, so a file that
        // repeats an unknown key many times logs it once. The pair is recorded only when both
        // handlers refused the key.
        if (!typed && !common && m_kReportedKeys.emplace(file, property.Key).second) {
            eng::log("%s: unknown property key \"%s\" is ignored", file.c_str(), property.Key.c_str());
        }
    }
}

void WidgetManager::changePropertyByType(eng::Node* node, std::string_view type, const std::string& key,
                                         const std::string& value) {
    // A type without a creator is refused outright, common keys included. A type with a creator
    // but no handler of its own still gets the common keys below.
    if (node == nullptr || creator(type) == nullptr) {
        return;
    }
    if (const PropertyHandler handler = propertyHandler(type)) {
        (this->*handler)(node, key, value);
    }
    changeProperty(node, key, value);
}

// Handles the keys that apply to any node. A true result means that the key is known, not that
// something changed: Oder on a node without a parent, for instance, does nothing and returns true.
bool WidgetManager::changeProperty(eng::Node* node, const std::string& key, const std::string& value) {
    if (key == "Scale") {
        node->setScale(parseValue<float>(value));
    } else if (key == "Size") {
        node->setContentSize(utility::parseSize(value));
    } else if (key == "ScaleX") {
        node->setScaleX(parseValue<float>(value));
    } else if (key == "Rotation") {
        node->setRotation(parseValue<float>(value));
    } else if (key == "ScaleY") {
        node->setScaleY(parseValue<float>(value));
    } else if (key == "Pos") {
        node->setPosition(utility::parsePoint(value));
    } else if (key == "ParentPos") {
        // Reads the parent's position at this moment; later moves of the parent do not update it.
        if (node->getParent() != nullptr) {
            node->setPosition(node->getParent()->getPosition());
        }
    } else if (key == "AnchorPos") {
        node->setAnchorPoint(utility::parsePoint(value));
    } else if (key == "Tag") {
        node->setTag(parseValue<int>(value));
    } else if (key == "Oder") {
        // Draw order among siblings is changed through the parent, so the node must already be
        // attached when this key is applied.
        if (node->getParent() != nullptr) {
            node->getParent()->reorderChild(node, parseValue<int>(value));
        }
    } else if (key == "Visible") {
        node->setVisible(parseValue<bool>(value));
    } else if (key == "BackWinSizeX" || key == "BackWinSizeY") {
        int mode = 0;
        // The adaptation itself is supplied through m_windowSize. Without it, a true flag is only
        // logged, and a false flag is silent either way.
        if (parseFlagMode(value, mode)) {
            if (m_windowSize) {
                m_windowSize(node, key == "BackWinSizeX", mode);
            } else {
                eng::log("%s: no window adaptation to apply", key.c_str());
            }
        }
    } else if (key == "UserInfo") {
        // The separator is "|" here, so the key and the value may both contain colons. Exactly one
        // "|" is expected.
        const std::vector<std::string> parts = utility::split(value, "|");
        WidgetUserInfo* info = WidgetFun::getUserInfo(node);
        // A template's own list runs before the node has its record; its
        // user values come from "UserInfo" elements instead.
        if (parts.size() == 2 && info != nullptr) {
            info->userValues.emplace(parts[0], parts[1]);
        }
    } else if (key == "ChildProperty") {
        std::vector<std::string> head;
        std::string rest;
        // The first two fields name the child and its key, and all the remaining text is that
        // key's value. "icon:BackWinSizeX:true:1" therefore applies BackWinSizeX with "true:1" to
        // the child icon. Since the call comes back to this method, ChildProperty can itself be
        // nested to reach a deeper child.
        if (splitHead(value, 2, head, rest)) {
            eng::Node* child = WidgetFun::getChildWidgetByName(node, head[0]);
            // The child's type is known only from its record, so a child without one cannot be
            // dispatched and is skipped.
            if (const WidgetUserInfo* info = WidgetFun::getUserInfo(child)) {
                changePropertyByType(child, info->type, head[1], rest);
            }
        }
    } else if (key == "CascadeOpacityEnabled" || key == "Card") {
        node->setCascadeOpacityEnabled(parseValue<bool>(value));
    } else if (key == "AddMotion") {
        const std::vector<std::string> parts = utility::split(value, ":");
        // Three numbers and a final string are required. A streak that cannot be created is left
        // out rather than added as null.
        if (parts.size() == 4) {
            eng::MotionStreak* streak =
                eng::MotionStreak::create(parseValue<float>(parts[0]), parseValue<float>(parts[1]),
                                          parseValue<float>(parts[2]), {}, parts[3]);
            if (streak != nullptr) {
                node->addChild(streak);
            }
        }
    } else {
        return false;
    }
    return true;
}

// This type has no keys of its own. Returning false leaves each key to the common changeProperty
// and lets unknown ones be reported; the same holds for the three handlers that follow.
bool WidgetManager::changeNodeProperty(eng::Node* node, const std::string& key, const std::string& value) {
    (void)node, (void)key, (void)value;
    return false;
}

bool WidgetManager::changeSwitch_ButtonProperty(eng::Node* node, const std::string& key,
                                                const std::string& value) {
    (void)node, (void)key, (void)value;
    return false;
}

bool WidgetManager::changeSelectBoxProperty(eng::Node* node, const std::string& key,
                                            const std::string& value) {
    (void)node, (void)key, (void)value;
    return false;
}

bool WidgetManager::changeNodeUIProperty(eng::Node* node, const std::string& key, const std::string& value) {
    (void)node, (void)key, (void)value;
    return false;
}

bool WidgetManager::changeImagicProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (sprite == nullptr) {
        // True, although nothing was done: for a node of another class the handler cannot judge
        // the key, so it must not cause an unknown key report. The handlers below that begin with
        // a cast follow the same rule.
        return true;
    }
    if (key == "FrameTexture") {
        sprite->setSpriteFrame(value);
    } else if (key == "ImagicTexture") {
        const WidgeTextureInfo spec = WidgetFun::paseTextureInfo(value);
        if (!spec.fileName.empty()) {
            sprite->setTexture(spec.fileName);
            // The rectangle selects a part of the texture just set, so it comes after setTexture
            // and is skipped if no texture resulted.
            if (spec.useRect && sprite->getTexture() != nullptr) {
                sprite->setTextureRect(spec.rect);
            }
        }
    } else if (key == "Aple") {
        // Aple and OPacity use different conversions, apleToOpacity and toOpacity, so the two
        // branches cannot simply be merged.
        sprite->setOpacity(utility::apleToOpacity(parseValue<float>(value)));
    } else if (key == "Rect") {
        if (sprite->getTexture() != nullptr) {
            sprite->setTextureRect(utility::parseRect(value));
        }
    } else if (key == "ImagicSize") {
        utility::setSpriteScaleBySize(sprite, utility::parseSize(value));
    } else if (key == "FlipX") {
        sprite->setFlippedX(parseValue<bool>(value));
    } else if (key == "UV") {
        applyTextureUV(sprite->getTexture(), value);
    } else if (key == "FlipY") {
        sprite->setFlippedY(parseValue<bool>(value));
    } else if (key == "OPacity") {
        sprite->setOpacity(utility::toOpacity(parseValue<float>(value)));
    } else if (key == "PixWidth") {
        // Only a MaskSprite has this setting; on a plain sprite the key is accepted and ignored.
        if (auto* mask = dynamic_cast<MaskSprite*>(sprite)) {
            mask->setPixWidth(parseValue<float>(value));
        }
    } else {
        return false;
    }
    return true;
}

// No cast is needed, since colour and opacity are set through the base node.
bool WidgetManager::changePanleProperty(eng::Node* node, const std::string& key, const std::string& value) {
    if (key == "Color") {
        node->setColor(utility::parseColour(value));
    } else if (key == "Aple") {
        node->setOpacity(utility::apleToOpacity(parseValue<float>(value)));
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeClipperProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* clipper = dynamic_cast<eng::ClipNode*>(node);
    if (clipper == nullptr) {
        return true;
    }
    if (key == "Stencil") {
        eng::Node* stencil = WidgetFun::getChildWidget(clipper, value);
        // The lookup may return the clipper itself, which must not become its own stencil. The
        // wanted child has to exist already when this key is applied.
        if (stencil != nullptr && stencil != clipper) {
            // The stencil shapes the clip; it is not drawn as a child.
            stencil->retain();
            stencil->removeFromParent(false);
            clipper->setStencil(stencil);
            stencil->release();
        }
    } else if (key == "alphaThreshold") {
        clipper->setAlphaThreshold(parseValue<float>(value));
    } else if (key == "inverted") {
        clipper->setInverted(parseValue<bool>(value));
    } else if (key == "ClipperPos") {
        // The stencil is no longer a child, so it is reached through the clipper. ClipperPos
        // therefore has an effect only after Stencil has been applied.
        if (clipper->getStencil() != nullptr) {
            clipper->getStencil()->setPosition(utility::parsePoint(value));
        }
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeTxtAtlasProperty(eng::Node* node, const std::string& key,
                                           const std::string& value) {
    auto* atlas = dynamic_cast<eng::LabelAtlas*>(node);
    if (atlas == nullptr) {
        return true;
    }
    if (key == "ShowTxt") {
        atlas->setString(value);
    } else if (key == "Opacity") {
        atlas->setOpacity(utility::toOpacity(parseValue<float>(value)));
    } else if (key == "IsAction" || key == "IsInShaortTxt") {
        // Both keys drive the same switch, so if a list holds both, the later one decides. A plain
        // LabelAtlas ignores them.
        if (auto* animated = dynamic_cast<LabelAtlasAction*>(atlas)) {
            animated->setIsAction(parseValue<bool>(value));
        }
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeCheckBoxProperty(eng::Node* node, const std::string& key,
                                           const std::string& value) {
    auto* box = dynamic_cast<eng::CheckBox*>(node);
    if (box == nullptr) {
        return true;
    }
    if (key == "UnSelectTexture") {
        box->loadBackground(value);
        // The same picture serves both states, and the grey tint sets the pressed one apart: 150
        // of 255 is about 59 percent brightness.
        box->loadBackgroundPressed(value);
        box->setPressedTint({150, 150, 150});
    } else if (key == "SelectTexture") {
        box->loadCheckMark(value);
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeProgressTimerProperty(eng::Node* node, const std::string& key,
                                                const std::string& value) {
    auto* timer = dynamic_cast<eng::ProgressTimer*>(node);
    if (timer == nullptr) {
        return true;
    }
    if (key == "Radial" || key == "Bar") {
        // Only a true value selects a type. "Radial" with false does not switch to Bar, it leaves
        // the current type, and if both keys are true the later one wins.
        if (parseValue<bool>(value)) {
            timer->setType(key == "Radial" ? eng::ProgressTimer::Type::Radial
                                           : eng::ProgressTimer::Type::Bar);
        }
    } else if (key == "Reverse") {
        timer->setReverseDirection(parseValue<bool>(value));
    } else if (key == "ChangeRate") {
        timer->setBarChangeRate(utility::parsePoint(value));
    } else if (key == "Midpoint") {
        timer->setMidpoint(utility::parsePoint(value));
    } else if (key == "Percent") {
        timer->setPercentage(parseValue<float>(value));
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeLayoutProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* layout = dynamic_cast<eng::Layout*>(node);
    if (layout == nullptr) {
        return true;
    }
    if (key == "Color") {
        layout->setColor(utility::parseColour(value));
    } else if (key == "BgColor") {
        layout->setBackgroundColor(utility::parseColour(value));
    } else if (key == "Texture") {
        layout->setBackgroundPicture(value);
    } else if (key == "ClippingEnabled") {
        layout->setClippingEnabled(parseValue<bool>(value));
    } else if (key == "TouchEnable") {
        const bool enabled = parseValue<bool>(value);
        layout->setTouchEnabled(enabled);
        // Layout touches take the same path as button touches, so begin callbacks, release
        // callbacks and bindings work for them too. The lambda captures this, so the manager must
        // outlive the layout's listener. A false value turns touch off without replacing a
        // listener set before.
        if (enabled) {
            layout->addTouchEventListener([this](eng::Widget* sender, eng::Widget::TouchEventType type) {
                ButtonReleaseEx(sender, type);
            });
        }
    } else if (key == "HideBack") {
        // The value is not read: the presence of the key removes the background, even with
        // "false".
        layout->removeBackground();
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeColorTxtProperty(eng::Node* node, const std::string& key,
                                           const std::string& value) {
    auto* text = dynamic_cast<ColorTxt*>(node);
    if (text == nullptr) {
        return true;
    }
    if (key == "MaxLineLength") {
        text->setMaxLineLength(parseValue<unsigned int>(value));
    } else if (key == "ShowTxt") {
        text->setShowTxt(value);
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeAnimationProperty(eng::Node* node, const std::string& key,
                                            const std::string& value) {
    auto* animation = dynamic_cast<AnimationWidget*>(node);
    if (animation == nullptr) {
        return true;
    }
    if (key == "Frame") {
        // One property adds one frame, so a sequence is written as repeated Frame keys, passed on
        // in list order.
        animation->addFrame(value);
    } else if (key == "Time") {
        animation->setIntervalTime(parseValue<float>(value));
    } else if (key == "Loop") {
        animation->setLoop(parseValue<bool>(value));
    } else if (key == "runFrames") {
        animation->runFrames(value, 0);
    } else if (key == "addPlist") {
        const std::vector<std::string> parts = utility::split(value, ":");
        if (parts.size() == 2) {
            // A static call that receives no node, so it is not tied to this animation. The value
            // needs exactly two fields.
            AnimationWidget::addPlist(parts[0], parts[1]);
        }
    } else if (key == "DelayTime") {
        animation->setDelayTime(parseValue<float>(value));
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeTxtProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* label = dynamic_cast<EBLabel*>(node);
    if (label == nullptr) {
        return true;
    }
    if (key == "AnchorPoint") {
        label->setAnchorPoint(utility::parsePoint(value));
    } else if (key == "IsLeft") {
        // IsLeft and IsTop act only when true. A false value keeps the present alignment rather
        // than choosing the opposite side.
        if (parseValue<bool>(value)) {
            label->setHorizontalAlignment(eng::TextHAlignment::Left);
        }
    } else if (key == "IsTop") {
        if (parseValue<bool>(value)) {
            label->setVerticalAlignment(eng::TextVAlignment::Top);
        }
    } else if (key == "Dimensions") {
        label->setDimensions(utility::parseSize(value));
    } else if (key == "ShowTxt") {
        label->setString(value);
    } else if (key == "Aple") {
        label->setOpacity(utility::apleToOpacity(parseValue<float>(value)));
    } else if (key == "FontName") {
        label->setFontName(value);
    } else if (key == "FontSize") {
        // The size is read as a whole number, whereas the button and progress bar handlers read
        // theirs as a float.
        label->setSystemFontSize(static_cast<float>(parseValue<int>(value)));
    } else if (key == "Color") {
        label->setColor(utility::parseColour(value));
    } else if (key == "OutLine") {
        const std::vector<std::string> parts = utility::split(value, ":");
        // The width is optional: a colour followed by ":3" gives an outline 3 wide, and a colour
        // alone gets kTextOutlineWidth, which is 2.
        if (!parts.empty()) {
            const int width = parts.size() > 1 ? parseValue<int>(parts[1]) : kTextOutlineWidth;
            label->EBEnabelOutLine(utility::parseColour4(parts[0]), width);
        }
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeEditProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* box = dynamic_cast<EditBoxWidget*>(node);
    if (box == nullptr) {
        return true;
    }
    if (key == "PlaceHolderTxt" || key == "PlaceHolder") {
        box->setPlaceHolder(value);
    } else if (key == "ShowTxt") {
        box->setText(value);
    } else if (key == "holderFontColor") {
        box->setPlaceholderFontColor(utility::parseColour(value));
    } else if (key == "FontName") {
        box->setFontName(value);
    } else if (key == "Dimensions") {
        box->setContentSize(utility::parseSize(value));
    } else if (key == "FontSize") {
        box->setFontSize(static_cast<float>(parseValue<int>(value)));
    } else if (key == "Color") {
        box->setFontColor(utility::parseColour(value));
    } else if (key == "PassWord") {
        // PassWord and TypeNumber ignore their value, so writing "false" does not turn them off.
        box->setInputFlag(eng::EditBox::InputFlag::Password);
    } else if (key == "MaxCout") {
        box->setMaxLength(parseValue<int>(value));
    } else if (key == "TypeNumber") {
        box->setInputMode(eng::EditBox::InputMode::PhoneNumber);
    } else if (key == "InputMode") {
        // ANY is the only mode recognised; another name is accepted and leaves the mode alone.
        // After TypeNumber it switches the box back to free input.
        if (value == "ANY") {
            box->setInputMode(eng::EditBox::InputMode::Any);
        }
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeButtonProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* button = dynamic_cast<ButtonEx*>(node);
    if (button == nullptr) {
        return true;
    }
    if (key == "NomalTexture") {
        button->loadTextureNormal(value);
    } else if (key == "DisableTexture") {
        button->loadTextureDisabled(value);
    } else if (key == "PressTexture") {
        // Two words are reserved and select an effect instead of a picture: AutoPress darkens the
        // pressed button by colour, ActionPress turns on the press action. Anything else is taken
        // as the pressed texture.
        if (value == "AutoPress") {
            button->setPressColor({150, 150, 150});
        } else if (value == "ActionPress") {
            button->setActionPress(true);
        } else {
            button->loadTexturePressed(value);
        }
    } else if (key == "Scale9") {
        button->setScale9Enabled(parseValue<bool>(value));
    } else if (key == "Enable") {
        WidgetFun::setEnable(button, parseValue<bool>(value));
    } else if (key == "ShowTxt") {
        button->setTitleText(value);
    } else if (key == "FontName") {
        button->setTitleFontName(value);
    } else if (key == "FontSize") {
        button->setTitleFontSize(parseValue<float>(value));
    } else if (key == "Color") {
        button->setTitleColor(utility::parseColour(value));
    } else if (key == "Aple") {
        // Cascading is turned on first so that the button's children fade along with it.
        button->setCascadeOpacityEnabled(true);
        button->setOpacity(utility::apleToOpacity(parseValue<float>(value)));
    } else if (key == "OutLineColor") {
        // The whole value is the colour here, with no width field as in the OutLine key of texts;
        // the width is fixed at 1.
        button->enableTitleOutline(utility::parseColour4(value), kDefaultOutlineWidth);
    } else if (key == "Alignment") {
        const int alignment = parseValue<int>(value);
        // The range is checked before the cast, since a number outside 0 to 2 would make an enum
        // value without a meaning. Such a number is ignored and the alignment stays.
        if (alignment >= 0 && alignment <= 2) {
            button->setTitleAlignment(static_cast<eng::TextHAlignment>(alignment));
        }
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeSiderProperty(eng::Node* node, const std::string& key, const std::string& value) {
    // The key is tested before the class, unlike in the other handlers, so unknown keys are still
    // reported for a node that is not a SliderMenu.
    if (key != "MoveByX") {
        return false;
    }
    if (auto* slider = dynamic_cast<SliderMenu*>(node)) {
        slider->setMoveByX(parseValue<bool>(value));
    }
    return true;
}

bool WidgetManager::changeProgressBarProperty(eng::Node* node, const std::string& key,
                                              const std::string& value) {
    auto* bar = dynamic_cast<ProgressBarWidget*>(node);
    if (bar == nullptr) {
        return true;
    }
    if (key == "FontSize") {
        // FontSize and Color concern the bar's text; other keys fall through to the common ones.
        bar->setFontSize(parseValue<float>(value));
    } else if (key == "Color") {
        bar->setTextColor(utility::parseColour(value));
    } else {
        return false;
    }
    return true;
}

// Aple, FlipX and FlipY repeat those of the plain sprite handler because they are called on
// Scale9SpriteEx, which is reached through its own cast.
bool WidgetManager::change9SpriteProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* sprite = dynamic_cast<Scale9SpriteEx*>(node);
    if (sprite == nullptr) {
        return true;
    }
    if (key == "ImagicTexture") {
        sprite->setPicture(value);
    } else if (key == "PreferredSize") {
        sprite->setPreferredSize(utility::parseSize(value));
    } else if (key == "Aple") {
        sprite->setOpacity(utility::apleToOpacity(parseValue<float>(value)));
    } else if (key == "InsetsRect") {
        sprite->setCapInsets(utility::parseRect(value));
    } else if (key == "FlipX") {
        sprite->setFlippedX(parseValue<bool>(value));
    } else if (key == "FlipY") {
        sprite->setFlippedY(parseValue<bool>(value));
    } else {
        return false;
    }
    return true;
}

bool WidgetManager::changeListProperty(eng::Node* node, const std::string& key, const std::string& value) {
    auto* list = dynamic_cast<ListViewEx*>(node);
    if (list == nullptr) {
        return true;
    }
    if (key == "Margin") {
        list->setItemsMargin(parseValue<float>(value));
    } else if (key == "Bounce") {
        list->setBounceEnabled(parseValue<bool>(value));
    } else if (key == "Gravity") {
        const int gravity = parseValue<int>(value);
        // Accepts 0 to 5 only, so that the cast stays within the range the list is given; 6 or a
        // negative number leaves the gravity unchanged.
        if (gravity >= 0 && gravity <= 5) {
            list->setGravity(static_cast<eng::ListView::Gravity>(gravity));
        }
    } else if (key == "ClippingEnabled") {
        list->setClippingEnabled(parseValue<bool>(value));
    } else if (key == "Direction") {
        const int direction = parseValue<int>(value);
        // The same guard as for Gravity, with 0 to 3 as the accepted range.
        if (direction >= 0 && direction <= 3) {
            list->setListDirection(static_cast<eng::ScrollView::Direction>(direction));
        }
    } else if (key == "BackGroundColor") {
        list->setBackgroundColor(utility::parseColour(value));
    } else if (key == "UpDate") {
        // Lays the list out at once, with the items and settings it has at this point, so it
        // belongs after the keys it should take into account. The value is not read.
        list->doLayout();
    } else if (key == "HideBack") {
        list->removeBackground();
    } else {
        return false;
    }
    return true;
}
