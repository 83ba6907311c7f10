/*
 * Plays each message as one action sequence on the scripted bar: down, hold, up, hide. Messages by
 * key are looked up first and take the same way.
 */
#include "layers/NoticeMsg.h"

#include "engine/core/Actions.h"
#include "engine/core/Log.h"
#include "ui/UtilityScript.h"
#include "ui/VisibleAction.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetScenceXMLparse.h"

NoticeMsg::NoticeMsg() {
    init();
    WidgetScenceXMLparse::build("Script/NoticeMsg.xml", this);
}

NoticeMsg::~NoticeMsg() = default;

void NoticeMsg::ShowTopMsg(const std::string& text, float seconds) {
    eng::Node* bar = WidgetFun::getChildWidget(this, "TopNoticeMsgBack");
    if (bar == nullptr) {
        eng::log("NoticeMsg: no TopNoticeMsgBack in Script/NoticeMsg.xml; not shown: %s", text.c_str());
        return;
    }
    bar->setVisible(true);
    const float height = bar->getContentSize().height;
    WidgetFun::setText(this, "TopMsg", text);
    // Otherwise the former message's slide up and hide would cut the new one short.
    bar->stopAllActions();
    // The positions are absolute, so an interrupted bar still ends at (0, 0). A 3-second message
    // takes 4 seconds in all.
    bar->runAction(eng::Sequence::create(
        {eng::MoveTo::create(kSlideSeconds, {0, -height}), eng::DelayTime::create(seconds),
         eng::MoveTo::create(kSlideSeconds, {0, 0}), VisibleAction::create(0, false)}));
}

void NoticeMsg::ShowTopMsgByScript(const std::string& key) {
    ShowTopMsg(utility::getScriptString(key), kScriptMessageSeconds);
}
