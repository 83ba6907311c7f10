#pragma once

#include "engine/core/Node.h"
#include "ui/GxSingleton.h"

#include <functional>
#include <string>
#include <type_traits>

class WidgetUserInfo;

// The pop-up layer above every screen: a confirmation dialog with one button
// ("AccessPlane" with "ACPlane1") or two ("ACPlane2"), and the player
// information panel ("PlayerInfoPlane": name, id, IP and head picture). Its
// look is the scene script Script/PopScence.xml; the code reaches the widgets
// by name only. The dialog's buttons call back a member function of the
// target given with the dialog, with a null sender and record; the target is
// not observed, so an object that can die while the dialog is open must not
// pass itself. Main thread only; built once and kept for the run.
class PopScence final : public eng::Node, public GxSingleton<PopScence> {
public:
    // A member function of the target, in the form of every button handler.
    template <class T>
    using Handler = void (T::*)(eng::Ref* sender, WidgetUserInfo* info);

    // Builds the layer from its scene script and registers its two button handlers.
    PopScence();
    ~PopScence() override;

    // Two-button dialog; either handler may be null (the button then only closes it).
    template <class T>
    void showAccessPlane(const std::string& text, T* target, Handler<T> accept, Handler<T> cancel) {
        static_assert(std::is_base_of_v<eng::Ref, T>, "dialog targets are engine objects");
        openAccessPlane(text, target, bind(target, accept), bind(target, cancel), true);
    }
    // One-button dialog.
    template <class T>
    void showAccessPlane(const std::string& text, T* target, Handler<T> accept) {
        static_assert(std::is_base_of_v<eng::Ref, T>, "dialog targets are engine objects");
        openAccessPlane(text, target, bind(target, accept), {}, false);
    }
    // The player information panel; the head picture comes through the
    // download manager, the user id being idText read as an integer.
    void showIPInfo(const std::string& nickName, const std::string& idText, const std::string& ipText,
                    const std::string& headUrl);
    // Hides the dialog and the player information panel.
    void HideAll();

    // The dialog's buttons: close it, then call the stored handler when there is one and a target.
    void Button_PopAccess(eng::Ref* sender, WidgetUserInfo* info);
    void Button_PopCancel(eng::Ref* sender, WidgetUserInfo* info);

private:
    using Callback = std::function<void(eng::Ref*, WidgetUserInfo*)>;

    template <class T>
    static Callback bind(T* target, Handler<T> handler) {
        if (target == nullptr || handler == nullptr) {
            return {};
        }
        return
            [target, handler](eng::Ref* sender, WidgetUserInfo* info) { (target->*handler)(sender, info); };
    }
    void openAccessPlane(const std::string& text, eng::Ref* target, Callback accept, Callback cancel,
                         bool twoButtons);
    void closeWith(const Callback& callback);

    eng::Ref* m_pTarget = nullptr;  // not owned, not observed
    Callback m_kAccept;
    Callback m_kCancel;
};
