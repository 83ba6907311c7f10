#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"
#include "ui/GxSingleton.h"
#include "ui/WidgetInfo.h"
#include "ui/WidgetUserInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class IntervalAction;
class Node;
}  // namespace eng

// The registry and factory of the scripted UI. It keeps the skin templates,
// builds widget nodes from them (node, children, properties, user record,
// automatic actions), applies properties by widget type, runs scripted
// actions, and routes widget input: screens register callbacks by widget
// name, and a release calls every callback of that name, then carries out
// the button bindings written in the scripts. Main thread only.
//
// Index: registry and building (WidgetManager.cpp), node creation per type
// (WidgetManagerCreate.cpp), properties (WidgetManagerProperty.cpp), input
// (WidgetManagerInput.cpp), scripted actions (WidgetManagerAction.cpp).
class WidgetManager : public GxSingleton<WidgetManager>, public eng::Ref {
public:
    // A screen callback: (sender node, its record; null from a "CallButton" action).
    using ButtonCallback = std::function<void(eng::Ref* sender, WidgetUserInfo* info)>;
    using PropertyHandler = bool (WidgetManager::*)(eng::Node* node, const std::string& key,
                                                    const std::string& value);

    WidgetManager();
    ~WidgetManager() override;

    // --- registry and building
    // Registers a top-level template under its name; false (nothing taken)
    // for an empty name or one already registered, whose first template stays.
    bool addWidgetInfo(std::unique_ptr<WidgetInfo>& info);
    // The registered template, or null (with a log line when `report`).
    WidgetInfo* getWidgetInfo(std::string_view name, bool report = true) const;
    // Builds the widget under parent; null (with a log line) when the type
    // yields no node. Null parent: the widget is built without one.
    eng::Node* createWidget(const WidgetInfo* info, eng::Node* parent);
    eng::Node* createWidget(std::string_view name, eng::Node* parent);
    void clearWidgetSkin();

    // --- node creation per type (null when the type has no node here)
    eng::Node* createWidgetNode(const WidgetInfo* info);
    eng::Node* createWidgetNodeUI(const WidgetInfo* info);
    eng::Node* createWidgetClipper(const WidgetInfo* info);
    eng::Node* createWidgetImagic(const WidgetInfo* info);
    eng::Node* createWidgetColorTxt(const WidgetInfo* info);
    eng::Node* createWidgetTxt(const WidgetInfo* info);
    eng::Node* createWidgetEdit(const WidgetInfo* info);
    eng::Node* createWidgetButton(const WidgetInfo* info);
    eng::Node* createWidgetSelectBox(const WidgetInfo* info);
    eng::Node* createWidgetSider(const WidgetInfo* info);
    eng::Node* createWidgetProgressBar(const WidgetInfo* info);
    eng::Node* createWidget9Sprite(const WidgetInfo* info);
    eng::Node* createWidgetList(const WidgetInfo* info);
    eng::Node* createWidgetTxtAtlas(const WidgetInfo* info);
    eng::Node* createWidgetCheckBox(const WidgetInfo* info);
    eng::Node* createWidgetProgressTimer(const WidgetInfo* info);
    eng::Node* createWidgetPanle(const WidgetInfo* info);
    eng::Node* createWidgetSwitch_Button(const WidgetInfo* info);
    eng::Node* createWidgetLayout(const WidgetInfo* info);
    eng::Node* createWidgetAnimation(const WidgetInfo* info);

    // --- properties
    // Each applies one key of its type (the first the keys every node
    // takes); false when the key is not one of them.
    bool changeProperty(eng::Node* node, const std::string& key, const std::string& value);
    // A template's list through its type's handler and the common one; a key
    // neither knows is logged once per key and skin file.
    void changeProperty(eng::Node* node, const std::vector<stringKeyValue>& list, PropertyHandler handler,
                        const std::string& file);
    // The handler of the type, then the common one; nothing for an unknown type.
    void changePropertyByType(eng::Node* node, std::string_view type, const std::string& key,
                              const std::string& value);
    // The type handler, or null for an unknown type.
    static PropertyHandler propertyHandler(std::string_view type);
    bool changeNodeProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeImagicProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeTxtProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeEditProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeButtonProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeSiderProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeProgressBarProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool change9SpriteProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeListProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeColorTxtProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeAnimationProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeClipperProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeTxtAtlasProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeCheckBoxProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeProgressTimerProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeLayoutProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changePanleProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeSwitch_ButtonProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeSelectBoxProperty(eng::Node* node, const std::string& key, const std::string& value);
    bool changeNodeUIProperty(eng::Node* node, const std::string& key, const std::string& value);

    // Where "BackWinSizeX"/"BackWinSizeY" go (the window adaptation lives
    // above this layer): (node, horizontal form, mode).
    using WindowSizeHandler = std::function<void(eng::Node* node, bool formX, int mode)>;
    void setWindowSizeHandler(WindowSizeHandler handler) { m_windowSize = std::move(handler); }

    // Plays a sound effect by name for "Sound" bindings and "PlaySound"
    // actions; the program's sound calls by default.
    using EffectPlayer = std::function<void(const std::string& name)>;
    void setEffectPlayer(EffectPlayer player) { m_effectPlayer = std::move(player); }
    void playEffect(const std::string& name) const;

    // --- callbacks and input
    // Callbacks by widget name, for the release and for the touch-down. The
    // target is neither owned nor retained: one that goes away first calls
    // removeButtonCB(). Callbacks may add and remove callbacks while they
    // run, with CallbackList's rules (a removed one is not called again, an
    // added one first runs on the next press).
    template <class T>
    void addButtonCB(const std::string& name, T* target, void (T::*function)(eng::Ref*, WidgetUserInfo*)) {
        m_kReleaseCallbacks[name].add(bind(target, function), target);
    }
    template <class T>
    void addButtonCBBegin(const std::string& name, T* target,
                          void (T::*function)(eng::Ref*, WidgetUserInfo*)) {
        m_kBeginCallbacks[name].add(bind(target, function), target);
    }
    // Forgets every callback `target` registered (a screen going away).
    static void removeButtonCB(const void* target);
    // Forgets every callback (for tests and shutdown; screens never do).
    static void clearButtonCB();

    void ButtonReleaseEx(eng::Node* sender, eng::Widget::TouchEventType event);
    void CheckButtonReleaseEx(eng::Node* sender);
    void ButtonRelease(eng::Node* sender);
    void SilderValue(eng::Node* sender);
    // The release dispatch: callbacks of the name, then the bindings.
    void ButtonAction(eng::Node* node, WidgetUserInfo* info, bool unused = false);
    // One binding, paths resolved below root (nothing when root is null).
    void ButtonAction(eng::Node* root, eng::Node* button, const std::string& key, const std::string& value);
    // Slides a panel to its user value "OutPos" (show) or "InPos" over "MoveTime".
    void setBakListVisible(eng::Node* node, bool show, bool immediate = false);
    // Calls every release callback registered under name.
    void callReleaseCallbacks(const std::string& name, eng::Ref* sender, WidgetUserInfo* info);

    // --- scripted actions
    void CreateAction(eng::Node* node);
    void CreateAction(eng::Node* node, const EBActionInfo* action);
    const EBActionInfo* getAction(const eng::Node* node, std::string_view name) const;
    static const EBActionInfo* getAction(const EBActionInfo* action, std::string_view name);
    void createActionByName(eng::Node* node, std::string_view name);
    // The engine action of one kind with its parameters drawn now; null for
    // a kind that builds nothing.
    eng::IntervalAction* OnCreateAction(eng::Node* node, const EBActionInfo* action);
    void NextCreateAction(eng::Node* node, const EBActionInfo* action);
    static eng::Node* getNodeByTag(eng::Node* node, int tag);

    void CB_EBActionSetVisible(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetPos(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetSize(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetScale(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetAple(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetRota(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionStopAllAction(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionCreateWidget(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionPlaySound(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetImge(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionRemoveSelf(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionCallButton(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionCallAction(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetOder(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetProgress(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionRunAnim(eng::Node* node, const EBActionInfo* action);
    void CB_EBActionSetTxt(eng::Node* node, const EBActionInfo* action);

private:
    using ButtonCallbacks =
        std::map<std::string, eng::CallbackList<void(eng::Ref*, WidgetUserInfo*)>, std::less<>>;

    using Creator = eng::Node* (WidgetManager::*)(const WidgetInfo* info);
    static Creator creator(std::string_view type);

    template <class T>
    static ButtonCallback bind(T* target, void (T::*function)(eng::Ref*, WidgetUserInfo*)) {
        return
            [target, function](eng::Ref* sender, WidgetUserInfo* info) { (target->*function)(sender, info); };
    }
    static void callEntries(ButtonCallbacks& callbacks, const std::string& name, eng::Ref* sender,
                            WidgetUserInfo* info);
    // A call-action that runs `member` on node with this action.
    eng::IntervalAction* callback(void (WidgetManager::*member)(eng::Node*, const EBActionInfo*),
                                  const EBActionInfo* action);

    std::map<std::string, std::unique_ptr<WidgetInfo>, std::less<>> m_widgetInfos;
    // A map: its lists stay put when a callback registers under a new name.
    std::set<std::pair<std::string, std::string>> m_kReportedKeys;  // (file, key) logged as unknown
    ButtonCallbacks m_kReleaseCallbacks;
    ButtonCallbacks m_kBeginCallbacks;
    WindowSizeHandler m_windowSize;
    EffectPlayer m_effectPlayer;
};
