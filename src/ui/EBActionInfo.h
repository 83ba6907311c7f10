#pragma once

#include "engine/core/Geometry.h"
#include "ui/ScriptParam.h"
#include "ui/UtilityParse.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A scripted action of a skin: one element of an action tree. When an action
// has run, all of its children start together ("then" tree). The base class
// is the "EmptyAction", which does nothing itself and starts its children at
// once. Each kind below adds the parameters of its element; the widget
// manager turns them into engine actions each time the action runs, so
// random and user-value parameters are drawn anew on every run.
class EBActionInfo {
public:
    EBActionInfo() = default;
    explicit EBActionInfo(const utility::AttributeDict& dict);
    EBActionInfo(const EBActionInfo&) = delete;
    EBActionInfo& operator=(const EBActionInfo&) = delete;
    virtual ~EBActionInfo();

    // The description of the element `kind`, read from its attributes (kind,
    // "Name", "SaveAction" set); null for an element that is no action.
    static std::unique_ptr<EBActionInfo> create(std::string_view kind, const utility::AttributeDict& dict);

    // Takes ownership; the child records this action as its parent.
    void addChild(std::unique_ptr<EBActionInfo> child);

    std::string name;
    std::string kind = "EmptyAction";
    bool saved = false;
    EBActionInfo* parent = nullptr;  // not owned; null at the top of a tree
    std::vector<std::unique_ptr<EBActionInfo>> children;
};

// Kinds that take time carry "Time" in seconds.
class EBActionTimed : public EBActionInfo {
public:
    explicit EBActionTimed(const utility::AttributeDict& dict);
    RandFloat time;
};

class EBActionWaiteTime final : public EBActionTimed {
public:
    using EBActionTimed::EBActionTimed;
};

class EBActionSetPos final : public EBActionInfo {
public:
    explicit EBActionSetPos(const utility::AttributeDict& dict);
    RandPos pos;
};

class EBActionRemoveSelf final : public EBActionInfo {
public:
    explicit EBActionRemoveSelf(const utility::AttributeDict& dict);
    int parentTag = 0;  // 0: the widget itself
};

class EBActionSetVisible final : public EBActionInfo {
public:
    explicit EBActionSetVisible(const utility::AttributeDict& dict);
    bool visible = false;
};

class EBActionStopAllAction final : public EBActionInfo {
public:
    using EBActionInfo::EBActionInfo;
};

// Read from skins, but nothing is built for it when it runs.
class EBActionSetOder final : public EBActionInfo {
public:
    explicit EBActionSetOder(const utility::AttributeDict& dict);
    int order = 0;
};

class EBActionSplineTo final : public EBActionTimed {
public:
    explicit EBActionSplineTo(const utility::AttributeDict& dict);
    RandFloat tension;
    std::vector<RandPos> points;  // "Pos0", "Pos1", ... up to the first missing one
};

class EBActionBizerTo : public EBActionTimed {
public:
    explicit EBActionBizerTo(const utility::AttributeDict& dict);
    RandPos pos1;
    RandPos destPos;
};

class EBActionBizerBy final : public EBActionBizerTo {
public:
    using EBActionBizerTo::EBActionBizerTo;
};

class EBActionMoveTo final : public EBActionTimed {
public:
    explicit EBActionMoveTo(const utility::AttributeDict& dict);
    RandPos pos;
    bool destX = false;  // add the current x to the target x
    bool destY = false;
};

class EBActionMoveBy final : public EBActionTimed {
public:
    explicit EBActionMoveBy(const utility::AttributeDict& dict);
    RandPos pos;
};

class EBActionMoveToBySpd final : public EBActionInfo {
public:
    explicit EBActionMoveToBySpd(const utility::AttributeDict& dict);
    RandFloat moveSpd;
    RandPos pos;
    bool destX = false;
    bool destY = false;
};

class EBActionGravity final : public EBActionTimed {
public:
    explicit EBActionGravity(const utility::AttributeDict& dict);
    RandFloat gravity;
};

// One float parameter, instant or timed: SetScale, ScaleTo, ScaleXTo,
// ScaleYTo, SetProgress, ProgressTo, SetAple, ApleTo, SetRota, RotaTo, RotaBy.
class EBActionValue : public EBActionTimed {
public:
    EBActionValue(const utility::AttributeDict& dict, std::string_view attribute);
    RandFloat value;
};

#define EB_VALUE_ACTION(Class, Attribute)                                                      \
    class Class final : public EBActionValue {                                                 \
    public:                                                                                    \
        explicit Class(const utility::AttributeDict& dict) : EBActionValue(dict, Attribute) {} \
    }
EB_VALUE_ACTION(EBActionSetScale, "Scale");
EB_VALUE_ACTION(EBActionScaleTo, "Scale");
EB_VALUE_ACTION(EBActionScaleXTo, "ScaleX");
EB_VALUE_ACTION(EBActionScaleYTo, "ScaleY");
EB_VALUE_ACTION(EBActionSetProgress, "Percent");
EB_VALUE_ACTION(EBActionProgressTo, "Percent");
EB_VALUE_ACTION(EBActionSetAple, "Aple");
EB_VALUE_ACTION(EBActionApleTo, "Aple");
EB_VALUE_ACTION(EBActionSetRota, "Rota");
EB_VALUE_ACTION(EBActionRotaTo, "Rota");
EB_VALUE_ACTION(EBActionRotaBy, "Rota");
#undef EB_VALUE_ACTION

// "Size": x is the width, y the height.
class EBActionSetSize final : public EBActionInfo {
public:
    explicit EBActionSetSize(const utility::AttributeDict& dict);
    RandPos size;
};

class EBActionSizeTo final : public EBActionTimed {
public:
    explicit EBActionSizeTo(const utility::AttributeDict& dict);
    RandPos size;
};

class EBActionCallAction final : public EBActionInfo {
public:
    explicit EBActionCallAction(const utility::AttributeDict& dict);
    std::string otherNodeName;     // widget path below the widget; empty: the widget
    std::string selfActionName;    // an action of the widget
    std::string otherActionName;   // an action of the other widget (wins)
    std::string actionParentName;  // an enclosing action of this one (wins over both)
};

class EBActionCallButton final : public EBActionInfo {
public:
    explicit EBActionCallButton(const utility::AttributeDict& dict);
    std::string buttonName;
};

class EBActionCreateWidget final : public EBActionInfo {
public:
    explicit EBActionCreateWidget(const utility::AttributeDict& dict);
    eng::Vec2 offectPos;
    std::string widgetName;
    bool rootNode = false;  // build beside the widget (under its parent) instead of in it
};

class EBActionRunAnim final : public EBActionInfo {
public:
    explicit EBActionRunAnim(const utility::AttributeDict& dict);
    std::string animName;
};

class EBActionPlaySound final : public EBActionInfo {
public:
    explicit EBActionPlaySound(const utility::AttributeDict& dict);
    std::string soundName;
};

class EBActionSetTxt final : public EBActionInfo {
public:
    explicit EBActionSetTxt(const utility::AttributeDict& dict);
    std::string txt;
};

class EBActionSetImage final : public EBActionInfo {
public:
    explicit EBActionSetImage(const utility::AttributeDict& dict);
    UserString imageFile;
};
