#pragma once

#include "plaza/ITopMessageView.h"
#include "ui/GxSingleton.h"

class UserInfo;

// The notice layer's bar as the logon protocol sees it: messages the logon
// server sends for the player reach NoticeMsg, created when it does not
// exist yet. The scene manager installs it at start.
class NoticeTopMessageView final : public ITopMessageView, public GxSingleton<NoticeTopMessageView> {
public:
    static NoticeTopMessageView& instance() { return *Instance(); }

    void ShowTopMsg(const std::string& text, float seconds) override;

    // Makes this view the one `user` shows its server messages in.
    static void install(UserInfo& user);
};
