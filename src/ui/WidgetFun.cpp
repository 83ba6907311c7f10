/*
 * Finds a widget from a root node and a scripted path, then reads or changes it. Names are
 * compared with the WidgetUserInfo record a node may carry as its user object. Setters that take a
 * path resolve it through getChildWidget and hand the result, null included, to the form that
 * takes a node, which copes with null by a test or a dynamic_cast. Sprites are made from textures
 * of the texture cache, while properties and scripted actions are passed on to WidgetManager. No
 * lookup result is kept, so each call with a path searches the tree again.
 */
#include "ui/WidgetFun.h"

#include "engine/core/Node.h"
#include "engine/nodes/LabelProtocol.h"
#include "engine/nodes/MenuItem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "ui/AnimationWidget.h"
#include "ui/UtilityParse.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetUserInfo.h"

namespace WidgetFun {

namespace {

constexpr const char* kErrorPicture = "public/Error.png";

// A widget of this name over a tile picture marks it; shown on request only.
constexpr std::string_view kIconA = "caishentubiao";
constexpr std::string_view kIconB = "TingPai";

// A node without a record never matches, not even an empty name.
bool hasName(const eng::Node* node, std::string_view name) {
    const WidgetUserInfo* info = getUserInfo(node);
    return info != nullptr && info->name == name;
}

void setIcon(eng::Node* node, std::string_view name, bool visible) {
    if (eng::Node* icon = getChildWidget(node, name)) {
        icon->setVisible(visible);
    }
}

}  // namespace

// Null also when the user object is of another class, so callers need just one test for "no
// record".
WidgetUserInfo* getUserInfo(const eng::Node* node) {
    return node != nullptr ? dynamic_cast<WidgetUserInfo*>(node->getUserObject()) : nullptr;
}

eng::Node* getChildWidgetByName(eng::Node* node, std::string_view name) {
    if (node == nullptr) {
        return nullptr;
    }
    if (hasName(node, name)) {
        return node;
    }
    // Direct children are all tested before any subtree is entered. With children a and x, where a
    // holds another x, a search for x returns the direct child although a comes first.
    const std::vector<eng::Node*>& children = node->getChildren();
    for (eng::Node* child : children) {
        if (hasName(child, name)) {
            return child;
        }
    }
    for (eng::Node* child : children) {
        if (eng::Node* found = getChildWidgetByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Only the first widget named parentName is searched; a later one of the same name is not tried.
// The search starts at the parent itself, so "a:a" returns a and not a child of that name.
eng::Node* getChildWidgetSkin(eng::Node* node, std::string_view parentName, std::string_view childName) {
    eng::Node* parent = getChildWidgetByName(node, parentName);
    return parent != nullptr ? getChildWidgetByName(parent, childName) : nullptr;
}

eng::Node* getChildWidget(eng::Node* root, std::string_view path) {
    const std::vector<std::string> parts = utility::split(path, ":");
    if (parts.size() == 2) {
        return getChildWidgetSkin(root, parts[0], parts[1]);
    }
    // With "a:b:c" the split gives three parts, so the whole text including its colons is looked
    // up as one name.
    return getChildWidgetByName(root, path);
}

// A missing entry is reported as ordinary text, so callers compare with kNotFind; a stored value
// of the same text cannot be told apart from it.
std::string getUserInfoValue(const WidgetUserInfo* info, std::string_view key) {
    if (info == nullptr) {
        return std::string(kNotFind);
    }
    const auto found = info->userValues.find(std::string(key));
    return found != info->userValues.end() ? found->second : std::string(kNotFind);
}

std::string getWidgetUserInfo(const eng::Node* node, std::string_view key) {
    return getUserInfoValue(getUserInfo(node), key);
}

std::string getWidgetUserInfo(eng::Node* root, std::string_view path, std::string_view key) {
    return getWidgetUserInfo(getChildWidget(root, path), key);
}

void setWidgetUserInfo(eng::Node* node, const std::string& key, const std::string& value) {
    if (node == nullptr) {
        return;
    }
    WidgetUserInfo* info = getUserInfo(node);
    if (info == nullptr) {
        info = WidgetUserInfo::create();
        // This replaces a user object of another class, since getUserInfo gives null for that too.
        // The new record receives no name or type here, just the value below.
        node->setUserObject(info);
    }
    info->userValues[key] = value;
}

void setWidgetUserInfo(eng::Node* root, std::string_view path, const std::string& key,
                       const std::string& value) {
    setWidgetUserInfo(getChildWidget(root, path), key, value);
}

// The key names the user value that holds the picture file. Leaving the icon arguments at their
// defaults also hides both overlays.
void setPlaceImagicKey(eng::Node* node, std::string_view key) {
    if (node != nullptr) {
        setImagic(node, getWidgetUserInfo(node, key), false);
    }
}

void setPlaceImagicKey(eng::Node* root, std::string_view path, std::string_view key) {
    setPlaceImagicKey(getChildWidget(root, path), key);
}

void setImagic(eng::Node* node, const std::string& file, bool keepSize, bool showIconA, bool showIconB) {
    if (node == nullptr) {
        return;
    }
    // Size and scale are read before the picture changes, because loading a new one can change the
    // content size and the old shown size would be lost.
    const eng::Size oldSize = node->getContentSize();
    const float oldScaleX = node->getScaleX();
    const float oldScaleY = node->getScaleY();
    // A sprite's overlays are looked up by record name in its subtree, whereas the image widget
    // branch below asks the parent for children by their engine name.
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        sprite->setTexture(file);
        setIcon(sprite, kIconA, showIconA);
        setIcon(sprite, kIconB, showIconB);
    } else if (auto* image = dynamic_cast<eng::ImageView*>(node)) {
        image->loadTexture(file);
        // Beside an image widget its overlays are its siblings.
        if (eng::Node* parent = image->getParent()) {
            if (eng::Node* icon = parent->getChildByName(kIconA)) {
                icon->setVisible(showIconA);
            }
            if (eng::Node* icon = parent->getChildByName(kIconB)) {
                icon->setVisible(showIconB);
            }
        }
    } else {
        // Other node types leave here untouched, with their opacity and scale as they were.
        return;
    }
    node->setOpacity(255);
    const eng::Size newSize = node->getContentSize();
    // The shown size is content size times scale, and each axis is solved by itself. A 100 x 50
    // picture at scale 1 replaced by one of 200 x 200 gets scales 0.5 and 0.25, so it still covers
    // 100 x 50. An empty new size is left out because it would divide by zero.
    if (keepSize && newSize.width > 0 && newSize.height > 0) {
        node->setScale(oldScaleX * oldSize.width / newSize.width,
                       oldScaleY * oldSize.height / newSize.height);
    }
}

void setImagic(eng::Node* root, std::string_view path, const std::string& file, bool keepSize, bool showIconA,
               bool showIconB) {
    setImagic(getChildWidget(root, path), file, keepSize, showIconA, showIconB);
}

// A label and a text widget are reached through separate casts, as the code treats them as
// unrelated types. A null node fails both casts and nothing happens.
void setTextStr(eng::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<eng::LabelProtocol*>(node)) {
        label->setString(text);
    } else if (auto* widget = dynamic_cast<eng::Text*>(node)) {
        widget->setString(text);
    }
}

void setTextStr(eng::Node* root, std::string_view path, const std::string& text) {
    setTextStr(getChildWidget(root, path), text);
}

void setText(eng::Node* node, const std::string& text) {
    setTextStr(node, text);
}

std::string getText(eng::Node* root, std::string_view path) {
    eng::Node* node = getChildWidget(root, path);
    if (const auto* label = dynamic_cast<const eng::LabelProtocol*>(node)) {
        return label->getString();
    }
    if (const auto* widget = dynamic_cast<const eng::Text*>(node)) {
        return widget->getString();
    }
    return {};
}

eng::MenuItem* createMenu(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    return eng::MenuItem::create(normal, pressed, disabled);
}

eng::Sprite* createSprite(const std::string& file) {
    if (file.empty()) {
        return nullptr;
    }
    eng::Texture* texture = eng::TextureCache::instance().addImage(file);
    if (texture == nullptr) {
        texture = eng::TextureCache::instance().addImage(kErrorPicture);
    }
    return eng::Sprite::createWithTexture(texture);
}

eng::Sprite* createSprite(const WidgeTextureInfo& spec) {
    eng::Sprite* sprite = createSprite(spec.fileName);
    // A source rectangle only makes sense on a loaded texture, so a sprite without one keeps its
    // state.
    if (sprite != nullptr && spec.useRect && sprite->getTexture() != nullptr) {
        sprite->setTextureRect(spec.rect);
    }
    return sprite;
}

void runAnim(eng::Node* node, const std::string& name) {
    if (auto* animation = dynamic_cast<AnimationWidget*>(node)) {
        animation->runFrames(name, 0);
    }
}

void setVisible(eng::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

void setVisible(eng::Node* root, std::string_view path, bool visible) {
    setVisible(getChildWidget(root, path), visible);
}

// False means hidden or not found; a caller that must tell these apart has to look the widget up
// itself.
bool isWidgetVisble(eng::Node* root, std::string_view path) {
    const eng::Node* node = getChildWidget(root, path);
    return node != nullptr && node->isVisible();
}

void setEnable(eng::Node* node, bool enabled) {
    // Plain nodes, sprites among them, fail this cast and keep their state.
    if (auto* widget = dynamic_cast<eng::Widget*>(node)) {
        widget->setBright(enabled);
        widget->setEnabled(enabled);
        widget->setTouchEnabled(enabled);
    }
}

void setEnable(eng::Node* root, std::string_view path, bool enabled) {
    setEnable(getChildWidget(root, path), enabled);
}

void setPos(eng::Node* node, eng::Vec2 position) {
    if (node != nullptr) {
        node->setPosition(position);
    }
}

void setPos(eng::Node* root, std::string_view path, eng::Vec2 position) {
    setPos(getChildWidget(root, path), position);
}

// The type stored in the record picks the property handler, so the same key can act differently on
// two kinds of widget.
void setWidgetProperty(eng::Node* node, const std::string& key, const std::string& value) {
    const WidgetUserInfo* info = getUserInfo(node);
    if (info != nullptr) {
        WidgetManager::Instance()->changePropertyByType(node, info->type, key, value);
    }
}

void runWidgetAction(eng::Node* node, std::string_view name) {
    if (node != nullptr) {
        // Running actions stop before the name is looked up, so they end even if the node has no
        // scripted action of that name.
        node->stopAllActions();
        WidgetManager::Instance()->createActionByName(node, name);
    }
}

void runWidgetAction(eng::Node* root, std::string_view path, std::string_view name) {
    runWidgetAction(getChildWidget(root, path), name);
}

// Nothing is stopped first, so an earlier action on the node keeps running and may act on the same
// property at the same time.
void CallAction(eng::Node* node, std::string_view name) {
    if (node != nullptr) {
        WidgetManager::Instance()->createActionByName(node, name);
    }
}

void CallAction(eng::Node* root, std::string_view path, std::string_view name) {
    CallAction(getChildWidget(root, path), name);
}

// The name is fixed here, so a script takes part by giving an action exactly this name.
void ActionStart(eng::Node* node) {
    CallAction(node, "ActionStart");
}

void ActionStart(eng::Node* root, std::string_view path) {
    CallAction(root, path, "ActionStart");
}

void ActionEnd(eng::Node* node) {
    CallAction(node, "ActionEnd");
}

void ActionEnd(eng::Node* root, std::string_view path) {
    CallAction(root, path, "ActionEnd");
}

}  // namespace WidgetFun
