#pragma once

#include "engine/core/Geometry.h"
#include "ui/UtilityText.h"
#include "ui/WidgeTextureInfo.h"

#include <string>
#include <string_view>

namespace eng {
class MenuItem;
class Node;
class Sprite;
}  // namespace eng

class WidgetUserInfo;

// Operations on scripted widgets addressed by name below a root: screens
// never keep widget pointers, they pass their root and a widget path ("name"
// or "parent:child"). Every (root, path, ...) form resolves the path first
// and does nothing (getters: their empty value) when no widget is found.
namespace WidgetFun {

// The value user values give for a missing key, record or node.
inline constexpr std::string_view kNotFind = "Not Find";

// --- lookup
WidgetUserInfo* getUserInfo(const eng::Node* node);
// The first widget named name: node itself, then its direct children, then
// each child's subtree in child order.
eng::Node* getChildWidgetByName(eng::Node* node, std::string_view name);
eng::Node* getChildWidgetSkin(eng::Node* node, std::string_view parentName, std::string_view childName);
// "name", or "parent:child"; any other number of ":" is a plain name.
eng::Node* getChildWidget(eng::Node* root, std::string_view path);

// --- user values
std::string getUserInfoValue(const WidgetUserInfo* info, std::string_view key);
std::string getWidgetUserInfo(const eng::Node* node, std::string_view key);
std::string getWidgetUserInfo(eng::Node* root, std::string_view path, std::string_view key);
// Creates the record when the node has none; overwrites the key.
void setWidgetUserInfo(eng::Node* node, const std::string& key, const std::string& value);
void setWidgetUserInfo(eng::Node* root, std::string_view path, const std::string& key,
                       const std::string& value);
void setPlaceImagicKey(eng::Node* node, std::string_view key);
void setPlaceImagicKey(eng::Node* root, std::string_view path, std::string_view key);

// --- texts (any engine label or text widget)
void setTextStr(eng::Node* node, const std::string& text);
void setTextStr(eng::Node* root, std::string_view path, const std::string& text);
void setText(eng::Node* node, const std::string& text);
template <class T>
void setText(eng::Node* root, std::string_view path, const T& value) {
    setTextStr(root, path, utility::toString(value));
}
// The label's text; empty when there is none.
std::string getText(eng::Node* root, std::string_view path);

// --- pictures
// Shows file on a sprite (opacity 255) and sets the visibility of its overlay
// widgets "caishentubiao" and "TingPai"; with keepSize the sprite is scaled
// so that the new picture covers the size the old one was shown at.
void setImagic(eng::Node* node, const std::string& file, bool keepSize, bool showIconA = false,
               bool showIconB = false);
void setImagic(eng::Node* root, std::string_view path, const std::string& file, bool keepSize,
               bool showIconA = false, bool showIconB = false);
// A menu item of three pictures (slider thumbs); null when the normal one is missing.
eng::MenuItem* createMenu(const std::string& normal, const std::string& pressed, const std::string& disabled);
// Null for an empty name; "public/Error.png" when the picture cannot be loaded.
eng::Sprite* createSprite(const std::string& file);
eng::Sprite* createSprite(const WidgeTextureInfo& spec);

// Starts the frame set name of an animation widget (keeping its interval); nothing on other nodes.
void runAnim(eng::Node* node, const std::string& name);

// --- state, position, actions
void setVisible(eng::Node* node, bool visible);
void setVisible(eng::Node* root, std::string_view path, bool visible);
bool isWidgetVisble(eng::Node* root, std::string_view path);
// For a button (any engine UI widget): bright, enabled and touchable.
void setEnable(eng::Node* node, bool enabled);
void setEnable(eng::Node* root, std::string_view path, bool enabled);
void setPos(eng::Node* node, eng::Vec2 position);
void setPos(eng::Node* root, std::string_view path, eng::Vec2 position);
// One property with the widget type of the node's record; nothing without one.
void setWidgetProperty(eng::Node* node, const std::string& key, const std::string& value);
// Stops the node's actions, then runs its scripted action name.
void runWidgetAction(eng::Node* node, std::string_view name);
void runWidgetAction(eng::Node* root, std::string_view path, std::string_view name);
// Runs the scripted action name beside the running ones.
void CallAction(eng::Node* node, std::string_view name);
void CallAction(eng::Node* root, std::string_view path, std::string_view name);
void ActionStart(eng::Node* node);
void ActionStart(eng::Node* root, std::string_view path);
void ActionEnd(eng::Node* node);
void ActionEnd(eng::Node* root, std::string_view path);

}  // namespace WidgetFun
