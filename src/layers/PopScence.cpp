/*
 * Drives two panels of one scripted layer, the confirmation dialog and the player information;
 * opening either starts with HideAll, so they replace each other. openAccessPlane stores the
 * target and both handlers, and a button press passes the matching handler to closeWith.
 */
#include "layers/PopScence.h"

#include "ui/UtilityParse.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetScenceXMLparse.h"
#include "web/ImagicDownManager.h"

PopScence::PopScence() {
    init();
    WidgetScenceXMLparse::build("Script/PopScence.xml", this);
    WidgetManager::Instance()->addButtonCB("Button_PopCancel", this, &PopScence::Button_PopCancel);
    WidgetManager::Instance()->addButtonCB("Button_PopAccess", this, &PopScence::Button_PopAccess);
}

PopScence::~PopScence() = default;

void PopScence::openAccessPlane(const std::string& text, eng::Ref* target, Callback accept, Callback cancel,
                                bool twoButtons) {
    HideAll();
    m_pTarget = target;
    // Both handlers are replaced on each opening, so the one-button form, whose cancel is empty,
    // keeps none from the dialog before.
    m_kAccept = std::move(accept);
    m_kCancel = std::move(cancel);
    eng::Node* plane = WidgetFun::getChildWidget(this, "AccessPlane");
    WidgetFun::setText(WidgetFun::getChildWidget(plane, "AccessTxt"), text);
    WidgetFun::ActionStart(plane);
    // Exactly one of the two button groups is set visible, whatever the dialog before used.
    WidgetFun::setVisible(plane, "ACPlane1", !twoButtons);
    WidgetFun::setVisible(plane, "ACPlane2", twoButtons);
}

void PopScence::showIPInfo(const std::string& nickName, const std::string& idText, const std::string& ipText,
                           const std::string& headUrl) {
    HideAll();
    WidgetFun::setVisible(this, "PlayerInfoPlane", true);
    WidgetFun::setText(this, "PopName", nickName);
    WidgetFun::setText(this, "PopID", idText);
    WidgetFun::setText(this, "PopIP", ipText);
    ImagicDownManager::Instance()->addDown(WidgetFun::getChildWidget(this, "HeadImagic"), headUrl,
                                           static_cast<long long>(utility::parseValue<int>(idText)), true);
}

void PopScence::HideAll() {
    WidgetFun::setVisible(this, "AccessPlane", false);
    WidgetFun::setVisible(this, "PlayerInfoPlane", false);
}

void PopScence::Button_PopAccess(eng::Ref* sender, WidgetUserInfo* info) {
    (void)sender;
    (void)info;
    closeWith(m_kAccept);
}

void PopScence::Button_PopCancel(eng::Ref* sender, WidgetUserInfo* info) {
    (void)sender;
    (void)info;
    closeWith(m_kCancel);
}

// `callback` refers to the stored member itself. The dialog is closed before the call, so that a
// handler opening the next dialog does not have it closed again on return. An empty callback,
// which bind gives for a null handler or target, only closes.
void PopScence::closeWith(const Callback& callback) {
    WidgetFun::ActionEnd(this, "AccessPlane");
    if (callback && m_pTarget != nullptr) {
        // A copy: the handler may open the next dialog, which replaces the stored one.
        Callback call = callback;
        call(nullptr, nullptr);
    }
}
