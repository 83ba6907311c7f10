/*
 * Builds descriptions of scripted actions from attribute dictionaries; nothing is run here. The
 * factory looks up the kind's name in a table, and the constructor found there reads the
 * attributes of its class, after its base classes have read the shared ones. Descriptions form a
 * tree: a parent owns its children, and each child points back to its parent. Attribute names are
 * part of the script format, so their spelling must match the scripts exactly.
 */
#include "ui/EBActionInfo.h"

#include <functional>
#include <map>

using utility::AttributeDict;
using utility::valueForBool;
using utility::valueForInt;
using utility::valueForKey;
using utility::valueForRandFloat;
using utility::valueForRandPos;

EBActionInfo::EBActionInfo(const AttributeDict& dict)
    : name(valueForKey("Name", dict)), saved(valueForBool("SaveAction", dict)) {}

EBActionInfo::~EBActionInfo() = default;

// The child must not be null. Its back pointer is set before the move, since the argument is empty
// afterwards. The pointer does not own the parent, and stays valid because the parent holds the
// child; a child taken out of the list must not outlive it.
void EBActionInfo::addChild(std::unique_ptr<EBActionInfo> child) {
    child->parent = this;
    children.push_back(std::move(child));
}

// Base of the kinds that last for a time. Deriving from it is what makes a kind read "Time"; kinds
// built directly on EBActionInfo ignore that attribute.
EBActionTimed::EBActionTimed(const AttributeDict& dict)
    : EBActionInfo(dict), time(valueForRandFloat("Time", dict)) {}

EBActionSetPos::EBActionSetPos(const AttributeDict& dict)
    : EBActionInfo(dict), pos(valueForRandPos("Pos", dict)) {}

EBActionRemoveSelf::EBActionRemoveSelf(const AttributeDict& dict)
    : EBActionInfo(dict), parentTag(valueForInt("ParentTag", dict)) {}

EBActionSetVisible::EBActionSetVisible(const AttributeDict& dict)
    : EBActionInfo(dict), visible(valueForBool("Visible", dict)) {}

EBActionSetOder::EBActionSetOder(const AttributeDict& dict)
    : EBActionInfo(dict), order(valueForInt("Oder", dict)) {}

EBActionSplineTo::EBActionSplineTo(const AttributeDict& dict)
    : EBActionTimed(dict), tension(valueForRandFloat("Tension", dict)) {
    // Points are numbered from Pos0 without gaps, and the first missing number ends the list:
    // Pos0, Pos1 and Pos3 give two points. Without Pos0 the list stays empty.
    for (int index = 0;; ++index) {
        const std::string attribute = "Pos" + std::to_string(index);
        if (dict.find(attribute) == dict.end()) {
            break;
        }
        points.push_back(valueForRandPos(attribute, dict));
    }
}

EBActionBizerTo::EBActionBizerTo(const AttributeDict& dict)
    : EBActionTimed(dict), pos1(valueForRandPos("Pos1", dict)), destPos(valueForRandPos("DestPos", dict)) {}

EBActionMoveTo::EBActionMoveTo(const AttributeDict& dict)
    : EBActionTimed(dict),
      pos(valueForRandPos("Pos", dict)),
      destX(valueForBool("DestX", dict)),
      destY(valueForBool("DestY", dict)) {}

EBActionMoveBy::EBActionMoveBy(const AttributeDict& dict)
    : EBActionTimed(dict), pos(valueForRandPos("Pos", dict)) {}

// Describes the move by a speed instead of a duration, which is why it is not an EBActionTimed and
// reads no "Time". The other attributes are those of EBActionMoveTo.
EBActionMoveToBySpd::EBActionMoveToBySpd(const AttributeDict& dict)
    : EBActionInfo(dict),
      moveSpd(valueForRandFloat("MoveSpd", dict)),
      pos(valueForRandPos("Pos", dict)),
      destX(valueForBool("DestX", dict)),
      destY(valueForBool("DestY", dict)) {}

EBActionGravity::EBActionGravity(const AttributeDict& dict)
    : EBActionTimed(dict), gravity(valueForRandFloat("Gravity", dict)) {}

// The derived kind passes the name of the attribute that holds its number, so kinds that differ
// just in that name can share this class.
EBActionValue::EBActionValue(const AttributeDict& dict, std::string_view attribute)
    : EBActionTimed(dict), value(valueForRandFloat(attribute, dict)) {}

// The size is read as a pair with the same reader as positions. EBActionSizeTo reads the same
// attribute and adds a duration.
EBActionSetSize::EBActionSetSize(const AttributeDict& dict)
    : EBActionInfo(dict), size(valueForRandPos("Size", dict)) {}

EBActionSizeTo::EBActionSizeTo(const AttributeDict& dict)
    : EBActionTimed(dict), size(valueForRandPos("Size", dict)) {}

// Stores names without resolving them, so a name that matches nothing goes unnoticed while the
// description is built.
EBActionCallAction::EBActionCallAction(const AttributeDict& dict)
    : EBActionInfo(dict),
      otherNodeName(valueForKey("OtherNodeName", dict)),
      selfActionName(valueForKey("SelfActionName", dict)),
      otherActionName(valueForKey("OtherActionName", dict)),
      actionParentName(valueForKey("ActionParentName", dict)) {}

EBActionCallButton::EBActionCallButton(const AttributeDict& dict)
    : EBActionInfo(dict), buttonName(valueForKey("ButtonName", dict)) {}

// The offset goes through valueForPoint, unlike the positions of the move kinds, which use
// valueForRandPos.
EBActionCreateWidget::EBActionCreateWidget(const AttributeDict& dict)
    : EBActionInfo(dict),
      offectPos(utility::valueForPoint("OffectPos", dict)),
      widgetName(valueForKey("WidgetName", dict)),
      rootNode(valueForBool("RootNode", dict)) {}

EBActionRunAnim::EBActionRunAnim(const AttributeDict& dict)
    : EBActionInfo(dict), animName(valueForKey("AnimName", dict)) {}

EBActionPlaySound::EBActionPlaySound(const AttributeDict& dict)
    : EBActionInfo(dict), soundName(valueForKey("SoundName", dict)) {}

EBActionSetTxt::EBActionSetTxt(const AttributeDict& dict)
    : EBActionInfo(dict), txt(valueForKey("Txt", dict)) {}

// The file name goes through valueForUserString, while the other text attributes use valueForKey.
EBActionSetImage::EBActionSetImage(const AttributeDict& dict)
    : EBActionInfo(dict), imageFile(utility::valueForUserString("ImageFile", dict)) {}

namespace {

using Factory = std::function<std::unique_ptr<EBActionInfo>(const AttributeDict&)>;

// Wraps the constructor of T as a table entry; T must derive from EBActionInfo and be
// constructible from a dictionary alone.
template <class T>
Factory make() {
    return [](const AttributeDict& dict) { return std::make_unique<T>(dict); };
}

// The table is built on the first call and kept for the run. std::less<> lets find take a
// string_view without making a std::string. A new kind needs an entry here, or create returns null
// for it. "EmptyAction" maps to the base class itself, so that class must stay constructible.
const std::map<std::string, Factory, std::less<>>& factories() {
    static const std::map<std::string, Factory, std::less<>> table = {
        {"EmptyAction", make<EBActionInfo>()},        {"WaiteTime", make<EBActionWaiteTime>()},
        {"SetPos", make<EBActionSetPos>()},           {"RemoveSelf", make<EBActionRemoveSelf>()},
        {"Visible", make<EBActionSetVisible>()},      {"StopAllAction", make<EBActionStopAllAction>()},
        {"SetOder", make<EBActionSetOder>()},         {"SplineTo", make<EBActionSplineTo>()},
        {"BizerTo", make<EBActionBizerTo>()},         {"BizerBy", make<EBActionBizerBy>()},
        {"MoveTo", make<EBActionMoveTo>()},           {"MoveBy", make<EBActionMoveBy>()},
        {"MoveToBySpd", make<EBActionMoveToBySpd>()}, {"Gravity", make<EBActionGravity>()},
        {"SetScale", make<EBActionSetScale>()},       {"ScaleTo", make<EBActionScaleTo>()},
        {"ScaleXTo", make<EBActionScaleXTo>()},       {"ScaleYTo", make<EBActionScaleYTo>()},
        {"SetProgress", make<EBActionSetProgress>()}, {"ProgressTo", make<EBActionProgressTo>()},
        {"SetSize", make<EBActionSetSize>()},         {"SizeTo", make<EBActionSizeTo>()},
        {"SetAple", make<EBActionSetAple>()},         {"ApleTo", make<EBActionApleTo>()},
        {"SetRota", make<EBActionSetRota>()},         {"RotaTo", make<EBActionRotaTo>()},
        {"RotaBy", make<EBActionRotaBy>()},           {"CallAction", make<EBActionCallAction>()},
        {"CallButton", make<EBActionCallButton>()},   {"CreateWidget", make<EBActionCreateWidget>()},
        {"RunAnim", make<EBActionRunAnim>()},         {"PlaySound", make<EBActionPlaySound>()},
        {"SetTxt", make<EBActionSetTxt>()},           {"SetImage", make<EBActionSetImage>()},
    };
    return table;
}

}  // namespace

std::unique_ptr<EBActionInfo> EBActionInfo::create(std::string_view kind, const AttributeDict& dict) {
    const auto found = factories().find(kind);
    // The match is exact, including case. An unknown kind is not logged here, so the caller has to
    // handle the null.
    if (found == factories().end()) {
        return nullptr;
    }
    std::unique_ptr<EBActionInfo> action = found->second(dict);
    // Set after construction because the constructors receive just the dictionary; they cannot
    // rely on kind. Children are not read here either: the caller attaches them with addChild.
    action->kind = kind;
    return action;
}
