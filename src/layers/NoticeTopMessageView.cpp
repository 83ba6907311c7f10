/*
 * Forwards messages to the notice layer; install hands over a function, so the view is fetched
 * when that is called.
 */
#include "layers/NoticeTopMessageView.h"

#include "layers/NoticeMsg.h"
#include "plaza/UserInfo.h"

void NoticeTopMessageView::ShowTopMsg(const std::string& text, float seconds) {
    NoticeMsg::Instance()->ShowTopMsg(text, seconds);
}

void NoticeTopMessageView::install(UserInfo& user) {
    user.setTopMessageView([]() -> ITopMessageView* { return &instance(); });
}
