/*
 * Turns the action trees of widget templates into engine actions that run on a node. CreateAction
 * builds the engine action of one entry through OnCreateAction and chains a callback behind it
 * that starts the entry's children, so parent and child run in turn while siblings run side by
 * side. Timed kinds become interval actions; instant kinds become a CallFunc that reaches a CB_
 * handler when its turn comes. The callbacks hold plain pointers to their EBActionInfo and to the
 * manager, so both must outlive them. Entries can also be found by name, which lets one action
 * start another.
 */
#include "ui/WidgetManager.h"

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/nodes/ProgressTimer.h"
#include "ui/GravityAction.h"
#include "ui/ProgressTo.h"
#include "ui/SizeTo.h"
#include "ui/UtilityGeometry.h"
#include "ui/WidgetFun.h"

#include <cmath>

using utility::getRandFloat;
using utility::getRandPos;

namespace {

// The cast is unchecked: the kind string must already have told the caller which struct this is,
// or fields are read from the wrong type.
template <class T>
const T& as(const EBActionInfo* action) {
    return static_cast<const T&>(*action);
}

float timeOf(const EBActionInfo* action, const eng::Node* node) {
    return getRandFloat(as<EBActionTimed>(action).time, node);
}

// A kind that uses both timeOf and valueOf, such as ScaleTo, needs a struct that is an
// EBActionTimed as well as an EBActionValue; SetScale needs only the latter.
float valueOf(const EBActionInfo* action, const eng::Node* node) {
    return getRandFloat(as<EBActionValue>(action).value, node);
}

// "MoveTo" and "MoveToBySpd": the target, each axis optionally relative.
eng::Vec2 moveTarget(const eng::Node* node, const RandPos& pos, bool destX, bool destY) {
    eng::Vec2 target = getRandPos(pos, node);
    // A set flag turns that axis into an offset from where the node stands now. With the node at
    // (100, 40), a pos of (30, 50), destX set and destY clear, the target is (130, 50).
    if (destX) {
        target.x += node->getPositionX();
    }
    if (destY) {
        target.y += node->getPositionY();
    }
    return target;
}

}  // namespace

// Starts the node's own root actions. Roots marked saved are left out and wait to be started by
// name, through createActionByName or a CallAction. The flag is tested on roots only, so a saved
// child still starts after its parent.
void WidgetManager::CreateAction(eng::Node* node) {
    const WidgetUserInfo* info = WidgetFun::getUserInfo(node);
    if (info == nullptr || info->widgetInfo == nullptr) {
        return;
    }
    for (const std::shared_ptr<EBActionInfo>& action : info->widgetInfo->actions) {
        if (!action->saved) {
            CreateAction(node, action.get());
        }
    }
}

// Starts one entry and, after it, the entries below it. There is no test for an entry that is
// already running, so starting it twice gives two separate runs.
void WidgetManager::CreateAction(eng::Node* node, const EBActionInfo* action) {
    if (node == nullptr || action == nullptr) {
        return;
    }
    // EmptyAction only groups entries: its children start within this same call instead of after
    // an engine action.
    if (action->kind == "EmptyAction") {
        NextCreateAction(node, action);
        return;
    }
    eng::IntervalAction* built = OnCreateAction(node, action);
    // The children are built when this callback fires, not now, so they see the state their parent
    // left behind. If a MoveTo has a child MoveTo with destX set, the child's offset counts from
    // where the first move ended.
    eng::IntervalAction* next =
        eng::CallFunc::create([this, action](eng::Node* target) { NextCreateAction(target, action); });
    if (built != nullptr) {
        node->runAction(eng::Sequence::create({built, next}));
    } else {
        // A kind that could not be built counts as finished, so an unknown entry does not cut off
        // the entries below it.
        node->runAction(next);
    }
}

// Starts the children without waiting for one before the next. Entries that should follow each
// other have to be nested, each as the child of the one before.
void WidgetManager::NextCreateAction(eng::Node* node, const EBActionInfo* action) {
    for (const std::unique_ptr<EBActionInfo>& child : action->children) {
        CreateAction(node, child.get());
    }
}

// Depth-first search that tests an entry before its children, so among duplicate names the first
// in template order wins. The result still belongs to the tree and must not be deleted.
const EBActionInfo* WidgetManager::getAction(const EBActionInfo* action, std::string_view name) {
    if (action->name == name) {
        return action;
    }
    for (const std::unique_ptr<EBActionInfo>& child : action->children) {
        if (const EBActionInfo* found = getAction(child.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

// Searches the root trees in their listed order, saved ones included, which is how those get
// started at all.
const EBActionInfo* WidgetManager::getAction(const eng::Node* node, std::string_view name) const {
    const WidgetUserInfo* info = WidgetFun::getUserInfo(node);
    if (info == nullptr || info->widgetInfo == nullptr) {
        return nullptr;
    }
    for (const std::shared_ptr<EBActionInfo>& action : info->widgetInfo->actions) {
        if (const EBActionInfo* found = getAction(action.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

void WidgetManager::createActionByName(eng::Node* node, std::string_view name) {
    if (const EBActionInfo* action = getAction(node, name)) {
        CreateAction(node, action);
    }
}

// The climb begins with the node itself, so a node that carries the tag is its own answer, and a
// nearer ancestor wins over a farther one.
eng::Node* WidgetManager::getNodeByTag(eng::Node* node, int tag) {
    for (eng::Node* up = node; up != nullptr; up = up->getParent()) {
        if (up->getTag() == tag) {
            return up;
        }
    }
    return nullptr;
}

// Defers a handler until the sequence reaches it. The node is not captured; the engine passes in
// the one the action runs on.
eng::IntervalAction* WidgetManager::callback(void (WidgetManager::*member)(eng::Node*, const EBActionInfo*),
                                             const EBActionInfo* action) {
    return eng::CallFunc::create(
        [this, member, action](eng::Node* target) { (this->*member)(target, action); });
}

// Timed kinds settle their target, duration and other values here, once per run, while instant
// kinds read theirs later in the handler. The casts rely on each kind string being paired with its
// own struct. A new kind needs a branch or a table entry here.
eng::IntervalAction* WidgetManager::OnCreateAction(eng::Node* node, const EBActionInfo* action) {
    const std::string& kind = action->kind;
    if (kind == "WaiteTime") {
        return eng::DelayTime::create(timeOf(action, node));
    }
    if (kind == "SplineTo") {
        const auto& spline = as<EBActionSplineTo>(action);
        std::vector<eng::Vec2> points;
        for (const RandPos& point : spline.points) {
            points.push_back(getRandPos(point, node));
        }
        return eng::CardinalSplineTo::create(timeOf(action, node), std::move(points),
                                             getRandFloat(spline.tension, node));
    }
    if (kind == "BizerTo") {
        const auto& bizer = as<EBActionBizerTo>(action);
        // The curve starts where the node stands now, and pos1 and destPos are used as they come.
        // BizerBy starts from {0, 0} instead, so its points are offsets.
        return eng::BezierTo::create(timeOf(action, node), {node->getPosition(), getRandPos(bizer.pos1, node),
                                                            getRandPos(bizer.destPos, node)});
    }
    if (kind == "BizerBy") {
        const auto& bizer = as<EBActionBizerTo>(action);
        eng::Vec2 control = getRandPos(bizer.pos1, node);
        const eng::Vec2 end = getRandPos(bizer.destPos, node);
        // A control x of 0 counts as not given and is moved halfway to the end: control (0, 80)
        // with end (200, 0) becomes (100, 80), an even arc.
        if (control.x == 0) {
            control.x = end.x / 2;
        }
        return eng::BezierBy::create(timeOf(action, node), {{0, 0}, control, end});
    }
    if (kind == "MoveTo") {
        const auto& move = as<EBActionMoveTo>(action);
        return eng::MoveTo::create(timeOf(action, node), moveTarget(node, move.pos, move.destX, move.destY));
    }
    if (kind == "MoveBy") {
        return eng::MoveBy::create(timeOf(action, node), getRandPos(as<EBActionMoveBy>(action).pos, node));
    }
    if (kind == "MoveToBySpd") {
        const auto& move = as<EBActionMoveToBySpd>(action);
        // Drawn once and reused, because a second draw could differ from the target the distance
        // is measured to.
        const eng::Vec2 target = moveTarget(node, move.pos, move.destX, move.destY);
        const float speed = getRandFloat(move.moveSpd, node);
        const eng::Vec2 from = node->getPosition();
        const float distance = std::hypot(target.x - from.x, target.y - from.y);
        // The duration follows from the distance: from (0, 0) to (300, 400) is 500, which at speed
        // 100 gives 5. A speed of zero or less gives duration 0, which avoids dividing by zero or
        // passing a negative time.
        return eng::MoveTo::create(speed > 0 ? distance / speed : 0, target);
    }
    if (kind == "Gravity") {
        return GravityAction::create(timeOf(action, node),
                                     getRandFloat(as<EBActionGravity>(action).gravity, node));
    }
    if (kind == "ScaleTo") {
        return eng::ScaleTo::create(timeOf(action, node), valueOf(action, node));
    }
    if (kind == "ScaleXTo") {
        // The other axis gets its present scale as its target, so that it holds still. ScaleYTo
        // does the same with the axes swapped.
        return eng::ScaleTo::create(timeOf(action, node), valueOf(action, node), node->getScaleY());
    }
    if (kind == "ScaleYTo") {
        return eng::ScaleTo::create(timeOf(action, node), node->getScaleX(), valueOf(action, node));
    }
    if (kind == "SizeTo") {
        const eng::Vec2 size = getRandPos(as<EBActionSizeTo>(action).size, node);
        return SizeTo::create(timeOf(action, node), {size.x, size.y});
    }
    if (kind == "ApleTo") {
        // Uses the same conversion as SetAple, so both kinds read the template value on one scale.
        return eng::FadeTo::create(timeOf(action, node), utility::apleToOpacity(valueOf(action, node)));
    }
    if (kind == "ProgressTo") {
        return ProgressTo::create(timeOf(action, node), valueOf(action, node));
    }
    if (kind == "RotaTo") {
        return eng::RotateTo::create(timeOf(action, node), valueOf(action, node));
    }
    if (kind == "RotaBy") {
        return eng::RotateBy::create(timeOf(action, node), valueOf(action, node));
    }
    using Member = void (WidgetManager::*)(eng::Node*, const EBActionInfo*);
    // Built on first use and shared by later calls. The keys are the spellings found in templates
    // and can differ from the handler names, as with SetImage and Visible. Handlers must match
    // Member exactly, which is why some take a parameter they ignore.
    static const std::map<std::string, Member, std::less<>> instants = {
        {"SetPos", &WidgetManager::CB_EBActionSetPos},
        {"RemoveSelf", &WidgetManager::CB_EBActionRemoveSelf},
        {"Visible", &WidgetManager::CB_EBActionSetVisible},
        {"StopAllAction", &WidgetManager::CB_EBActionStopAllAction},
        {"SetOder", &WidgetManager::CB_EBActionSetOder},
        {"SetScale", &WidgetManager::CB_EBActionSetScale},
        {"SetSize", &WidgetManager::CB_EBActionSetSize},
        {"SetAple", &WidgetManager::CB_EBActionSetAple},
        {"SetRota", &WidgetManager::CB_EBActionSetRota},
        {"CallAction", &WidgetManager::CB_EBActionCallAction},
        {"CallButton", &WidgetManager::CB_EBActionCallButton},
        {"CreateWidget", &WidgetManager::CB_EBActionCreateWidget},
        {"PlaySound", &WidgetManager::CB_EBActionPlaySound},
        {"SetImage", &WidgetManager::CB_EBActionSetImge},
        {"SetProgress", &WidgetManager::CB_EBActionSetProgress},
        {"RunAnim", &WidgetManager::CB_EBActionRunAnim},
        {"SetTxt", &WidgetManager::CB_EBActionSetTxt},
    };
    const auto found = instants.find(kind);
    if (found != instants.end()) {
        return callback(found->second, action);
    }
    eng::log("scripted action %s: unknown kind %s", action->name.c_str(), kind.c_str());
    return nullptr;
}

void WidgetManager::CB_EBActionSetVisible(eng::Node* node, const EBActionInfo* action) {
    node->setVisible(as<EBActionSetVisible>(action).visible);
}

void WidgetManager::CB_EBActionSetPos(eng::Node* node, const EBActionInfo* action) {
    node->setPosition(getRandPos(as<EBActionSetPos>(action).pos, node));
}

void WidgetManager::CB_EBActionSetSize(eng::Node* node, const EBActionInfo* action) {
    const eng::Vec2 size = getRandPos(as<EBActionSetSize>(action).size, node);
    node->setContentSize({size.x, size.y});
}

void WidgetManager::CB_EBActionSetScale(eng::Node* node, const EBActionInfo* action) {
    node->setScale(valueOf(action, node));
}

void WidgetManager::CB_EBActionSetAple(eng::Node* node, const EBActionInfo* action) {
    node->setOpacity(utility::apleToOpacity(valueOf(action, node)));
}

void WidgetManager::CB_EBActionSetRota(eng::Node* node, const EBActionInfo* action) {
    node->setRotation(valueOf(action, node));
}

// Stops whatever runs on the node, including actions that other entries started.
void WidgetManager::CB_EBActionStopAllAction(eng::Node* node, const EBActionInfo* action) {
    (void)action;
    node->stopAllActions();
}

void WidgetManager::CB_EBActionSetOder(eng::Node* node, const EBActionInfo* action) {
    // The parent keeps the order of its children, so a detached node has nothing to change.
    if (node->getParent() != nullptr) {
        node->getParent()->reorderChild(node, as<EBActionSetOder>(action).order);
    }
}

void WidgetManager::CB_EBActionSetProgress(eng::Node* node, const EBActionInfo* action) {
    // Other node types have no percentage to set, so the entry passes over them silently.
    if (auto* timer = dynamic_cast<eng::ProgressTimer*>(node)) {
        timer->setPercentage(valueOf(action, node));
    }
}

void WidgetManager::CB_EBActionRunAnim(eng::Node* node, const EBActionInfo* action) {
    WidgetFun::runAnim(node, as<EBActionRunAnim>(action).animName);
}

void WidgetManager::CB_EBActionSetTxt(eng::Node* node, const EBActionInfo* action) {
    WidgetFun::setTextStr(node, as<EBActionSetTxt>(action).txt);
}

void WidgetManager::CB_EBActionCreateWidget(eng::Node* node, const EBActionInfo* action) {
    const auto& create = as<EBActionCreateWidget>(action);
    // Without rootNode the new widget becomes a child of this node, and offectPos is not used.
    if (!create.rootNode) {
        createWidget(create.widgetName, node);
        return;
    }
    if (node->getParent() == nullptr) {
        return;
    }
    if (eng::Node* widget = createWidget(create.widgetName, node->getParent())) {
        // Both nodes share a parent, so the node's position is valid for the new widget as well.
        // With the node at (50, 20) and an offset that works out as (10, 0), the widget lands at
        // (60, 20). As a sibling it also stays when this node is removed.
        widget->setPosition(node->getPosition() + utility::getOffectParentPos(node, create.offectPos));
    }
}

void WidgetManager::CB_EBActionPlaySound(eng::Node* node, const EBActionInfo* action) {
    (void)node;
    playEffect(as<EBActionPlaySound>(action).soundName);
}

void WidgetManager::CB_EBActionSetImge(eng::Node* node, const EBActionInfo* action) {
    WidgetFun::setImagic(node, utility::getUserString(as<EBActionSetImage>(action).imageFile, node), true);
}

void WidgetManager::CB_EBActionRemoveSelf(eng::Node* node, const EBActionInfo* action) {
    const int tag = as<EBActionRemoveSelf>(action).parentTag;
    // Tag 0 stands for the node itself. Another value picks the nearest match on the way up, which
    // is removed together with its subtree; without a match nothing happens.
    eng::Node* removed = tag == 0 ? node : getNodeByTag(node, tag);
    if (removed != nullptr) {
        removed->removeFromParent();
    }
}

// Reaches the release callbacks by button name, so a template can trigger them without a touch.
void WidgetManager::CB_EBActionCallButton(eng::Node* node, const EBActionInfo* action) {
    callReleaseCallbacks(as<EBActionCallButton>(action).buttonName, node, nullptr);
}

// Starts an entry chosen by name on this node or on a named child. Of the three action names a
// later one overrides an earlier one. Empty names are skipped, since getAction would match them
// against an unnamed entry.
void WidgetManager::CB_EBActionCallAction(eng::Node* node, const EBActionInfo* action) {
    const auto& call = as<EBActionCallAction>(action);
    eng::Node* target = node;
    if (!call.otherNodeName.empty()) {
        target = WidgetFun::getChildWidget(node, call.otherNodeName);
    }
    if (target == nullptr) {
        return;
    }
    const EBActionInfo* chosen = nullptr;
    if (!call.selfActionName.empty()) {
        // Looked up in this node's template but run on target, so a node can lend its own action
        // to a child.
        chosen = getAction(node, call.selfActionName);
    }
    if (!call.otherActionName.empty()) {
        // Replaces the choice above even when the lookup finds nothing.
        chosen = getAction(target, call.otherActionName);
    }
    if (!call.actionParentName.empty()) {
        // Climbs from this entry towards its root, nearest match first, and keeps the earlier
        // choice if none fits. Naming an ancestor makes a loop: with A above B above this entry,
        // actionParentName "A" runs A and then B again.
        for (const EBActionInfo* up = action->parent; up != nullptr; up = up->parent) {
            if (up->name == call.actionParentName) {
                chosen = up;
                break;
            }
        }
    }
    if (chosen != nullptr) {
        CreateAction(target, chosen);
    }
}
