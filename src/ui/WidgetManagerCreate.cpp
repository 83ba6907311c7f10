/*
 * Builds the bare engine node for each widget type that a skin can name. creator looks up the type
 * name and hands back a member function; called with the template, that function casts it to the
 * struct of its type where it needs settings and passes them to the node's factory. Buttons, check
 * boxes and sliders also get listeners here that lead back into the manager, so the manager must
 * outlive them. A creator can return null, so its result has to be tested before use.
 */
#include "ui/WidgetManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nodes/ClipNode.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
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
#include "ui/SelectBox.h"
#include "ui/SliderMenu.h"
#include "ui/WidgetFun.h"

#include <map>

namespace {

// A picture that is missing or not named shows the error picture, so that a
// broken skin is visible on screen.
constexpr const char* kErrorPicture = "public/Error.png";

// The system font family of texts that name none.
constexpr const char* kDefaultFont = "Arial";

// List views of the skins stack their items from the top.
constexpr int kListGravityTop = 3;

// Unchecked cast: it holds only if the template's type name, the creator chosen for it and the
// struct behind info all agree.
template <class T>
const T& as(const WidgetInfo* info) {
    return static_cast<const T&>(*info);
}

}  // namespace

// Returns null for a type name that is not in the table, so test the result before calling through
// it. A new widget type needs a creator function and an entry here.
WidgetManager::Creator WidgetManager::creator(std::string_view type) {
    // The transparent std::less<> lets find compare the string_view directly, without building a
    // std::string for each lookup.
    static const std::map<std::string, Creator, std::less<>> table = {
        {"WidgetNode", &WidgetManager::createWidgetNode},
        {"WidgetNodeUI", &WidgetManager::createWidgetNodeUI},
        {"WidgetClipper", &WidgetManager::createWidgetClipper},
        {"WidgetImagic", &WidgetManager::createWidgetImagic},
        {"WidgetColorTxt", &WidgetManager::createWidgetColorTxt},
        {"WidgetTxt", &WidgetManager::createWidgetTxt},
        {"WidgetEdit", &WidgetManager::createWidgetEdit},
        {"WidgetButton", &WidgetManager::createWidgetButton},
        {"WidgetSelectBox", &WidgetManager::createWidgetSelectBox},
        {"WidgetSider", &WidgetManager::createWidgetSider},
        {"WidgetProgressBar", &WidgetManager::createWidgetProgressBar},
        {"Widget9Sprite", &WidgetManager::createWidget9Sprite},
        {"WidgetList", &WidgetManager::createWidgetList},
        {"WidgetAnimation", &WidgetManager::createWidgetAnimation},
        {"WidgetTxtAtlas", &WidgetManager::createWidgetTxtAtlas},
        {"WidgetCheckBox", &WidgetManager::createWidgetCheckBox},
        {"WidgetProgressTimer", &WidgetManager::createWidgetProgressTimer},
        {"WidgetPanle", &WidgetManager::createWidgetPanle},
        {"WidgetSwitch_Button", &WidgetManager::createWidgetSwitch_Button},
        {"WidgetLayout", &WidgetManager::createWidgetLayout},
    };
    const auto found = table.find(type);
    return found != table.end() ? found->second : nullptr;
}

// The template is not read, but the parameter has to stay: the creators share one signature so
// that they fit the table.
eng::Node* WidgetManager::createWidgetNode(const WidgetInfo* info) {
    (void)info;
    return eng::Node::create();
}

eng::Node* WidgetManager::createWidgetNodeUI(const WidgetInfo* info) {
    (void)info;
    return eng::Widget::create();
}

eng::Node* WidgetManager::createWidgetClipper(const WidgetInfo* info) {
    (void)info;
    return eng::ClipNode::create();
}

eng::Node* WidgetManager::createWidgetImagic(const WidgetInfo* info) {
    const auto& imagic = as<WidgetImagic>(info);
    // usePixWidth selects the node class, and each branch has its own fallback of the same class.
    // The result is null only if the error picture cannot be loaded either.
    if (imagic.usePixWidth) {
        MaskSprite* mask = MaskSprite::create(imagic.textureInfo.fileName);
        return mask != nullptr ? mask : MaskSprite::create(kErrorPicture);
    }
    eng::Sprite* sprite = WidgetFun::createSprite(imagic.textureInfo);
    return sprite != nullptr ? sprite : WidgetFun::createSprite(std::string(kErrorPicture));
}

eng::Node* WidgetManager::createWidgetColorTxt(const WidgetInfo* info) {
    (void)info;
    return ColorTxt::create();
}

eng::Node* WidgetManager::createWidgetTxtAtlas(const WidgetInfo* info) {
    const auto& atlas = as<WidgetTxtAtlas>(info);
    // Both classes take the same arguments, so actionNum changes the kind of label but not how the
    // template is read.
    if (atlas.actionNum) {
        return LabelAtlasAction::create(atlas.showTxt, atlas.texture, atlas.width, atlas.height,
                                        atlas.startChar);
    }
    return eng::LabelAtlas::create(atlas.showTxt, atlas.texture, atlas.width, atlas.height, atlas.startChar);
}

eng::Node* WidgetManager::createWidgetCheckBox(const WidgetInfo* info) {
    const auto& box = as<WidgetCheckBox>(info);
    eng::CheckBox* check = eng::CheckBox::create();
    // The template has just two pictures, so selectTexture fills the four slots other than the
    // plain background.
    check->loadBackground(box.unSelectTexture);
    check->loadBackgroundPressed(box.selectTexture);
    check->loadCheckMark(box.selectTexture);
    check->loadBackgroundDisabled(box.selectTexture);
    check->loadCheckMarkDisabled(box.selectTexture);
    // The event type is dropped, so CheckButtonReleaseEx is called for checking and unchecking
    // alike and has only the sender to tell them apart.
    check->addEventListener(
        [this](eng::CheckBox* sender, eng::CheckBox::EventType) { CheckButtonReleaseEx(sender); });
    return check;
}

eng::Node* WidgetManager::createWidgetProgressTimer(const WidgetInfo* info) {
    return eng::ProgressTimer::create(as<WidgetProgressTimer>(info).texture);
}

eng::Node* WidgetManager::createWidgetPanle(const WidgetInfo* info) {
    const auto& panle = as<WidgetPanle>(info);
    // Alpha is fixed at 255, so the panel starts opaque and only red, green and blue come from the
    // template.
    return eng::LayerColor::create({panle.color.r, panle.color.g, panle.color.b, 255}, panle.size);
}

// The table entry for this type leads here, so a skin that uses it gets a message with the
// widget's name, and the caller gets null.
eng::Node* WidgetManager::createWidgetSwitch_Button(const WidgetInfo* info) {
    // The type is read from skins but has no node of its own.
    eng::log("%s: WidgetSwitch_Button templates cannot be built", info->name.c_str());
    return nullptr;
}

eng::Node* WidgetManager::createWidgetLayout(const WidgetInfo* info) {
    (void)info;
    return eng::Layout::create();
}

eng::Node* WidgetManager::createWidgetAnimation(const WidgetInfo* info) {
    (void)info;
    return AnimationWidget::createAnimation();
}

// Font family and alignment are fixed here; the template supplies the text and the font size.
eng::Node* WidgetManager::createWidgetTxt(const WidgetInfo* info) {
    const auto& txt = as<WidgetTxt>(info);
    return EBLabel::create(txt.showTxt, kDefaultFont, static_cast<float>(txt.fontSize), {},
                           eng::TextHAlignment::Center, eng::TextVAlignment::Top);
}

eng::Node* WidgetManager::createWidgetEdit(const WidgetInfo* info) {
    const auto& edit = as<WidgetEdit>(info);
    EditBoxWidget* box = EditBoxWidget::create(edit.size, edit.backTexture);
    if (box != nullptr) {
        box->setFontSize(static_cast<float>(edit.fontSize));
        // The template's showTxt becomes the hint of the edit box, not its entered text.
        box->setPlaceHolder(edit.showTxt);
    }
    return box;
}

// pressTexture is either a picture or one of two reserved words that choose a press effect without
// a picture.
eng::Node* WidgetManager::createWidgetButton(const WidgetInfo* info) {
    const auto& button = as<WidgetButton>(info);
    const bool autoPress = button.pressTexture == "AutoPress";
    const bool actionPress = button.pressTexture == "ActionPress";
    // A reserved word must not reach the loader as a file name, so it is swapped for an empty
    // string. With "AutoPress" the button is created without a press picture and then gets the
    // grey press colour below.
    ButtonEx* node = ButtonEx::create(
        button.nomalTexture, autoPress || actionPress ? "" : button.pressTexture, button.disableTexture);
    if (node == nullptr) {
        return nullptr;
    }
    if (autoPress) {
        node->setPressColor({150, 150, 150});
    } else if (actionPress) {
        node->setActionPress(true);
    }
    // Each touch event type is passed on, not just the release, so ButtonReleaseEx has to look at
    // the type itself.
    node->addTouchEventListener(
        [this](eng::Widget* sender, eng::Widget::TouchEventType type) { ButtonReleaseEx(sender, type); });
    return node;
}

eng::Node* WidgetManager::createWidgetSelectBox(const WidgetInfo* info) {
    const auto& box = as<WidgetSelectBox>(info);
    return SelectBox::create(box.unSelectTexture, box.selectTexture);
}

// Built in two steps, first the thumb as a menu item and then the slider around it. If either
// fails the result is null.
eng::Node* WidgetManager::createWidgetSider(const WidgetInfo* info) {
    const auto& sider = as<WidgetSider>(info);
    eng::MenuItem* thumb =
        WidgetFun::createMenu(sider.nomalTexture, sider.pressTexture, sider.disableTexture);
    if (thumb == nullptr) {
        return nullptr;
    }
    // The thumb has no template of its own, so its user info is attached by hand.
    thumb->setUserObject(WidgetUserInfo::create("Button"));
    SliderMenu* slider = SliderMenu::create(thumb);
    if (slider == nullptr) {
        return nullptr;
    }
    slider->setMaxPosY(sider.maxPosY);
    slider->setMaxValue(sider.maxValue);
    slider->setMoveByX(sider.moveByX);
    slider->setPosition(0, 0);
    // The callback's own argument is a generic Ref and is ignored; capturing slider gives
    // SilderValue the typed pointer. The capture is a plain pointer and does not keep the slider
    // alive.
    slider->setTarget([this, slider](eng::Ref*) { SilderValue(slider); });
    return slider;
}

eng::Node* WidgetManager::createWidgetProgressBar(const WidgetInfo* info) {
    const auto& bar = as<WidgetProgressBar>(info);
    ProgressBarWidget* node = ProgressBarWidget::create(bar.backTexture, bar.barTexture);
    if (node != nullptr) {
        node->setFontSize(static_cast<float>(bar.fontSize));
        // These starting values are fixed and do not come from the template, so real progress has
        // to be set later.
        node->setProgressWithData(0, 1);
    }
    return node;
}

eng::Node* WidgetManager::createWidget9Sprite(const WidgetInfo* info) {
    const auto& sprite = as<Widget9Sprite>(info);
    Scale9SpriteEx* node = Scale9SpriteEx::create(sprite.backTexture);
    // A failed load returns null here; only createWidgetImagic falls back to the error picture.
    if (node != nullptr) {
        node->setCapInsets(sprite.insetsRect);
        node->setPreferredSize(sprite.size);
    }
    return node;
}

eng::Node* WidgetManager::createWidgetList(const WidgetInfo* info) {
    (void)info;
    ListViewEx* list = ListViewEx::create();
    list->setBounceEnabled(true);
    list->setListDirection(eng::ScrollView::Direction::Vertical);
    // The number is cast straight to the engine's enum with no check, so kListGravityTop must
    // change if the enum is ever renumbered.
    list->setGravity(static_cast<eng::ListView::Gravity>(kListGravityTop));
    return list;
}
