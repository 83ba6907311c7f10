#pragma once

#include "engine/core/Node.h"
#include "ui/GxSingleton.h"

#include <string>

// The notice layer above every screen: a message bar ("TopNoticeMsgBack"
// with its text "TopMsg", from the scene script Script/NoticeMsg.xml) that
// waits out of sight above the top edge at (0, 0), slides down by its own
// height in half a second, stays for the given time and slides back up. A
// new message while one shows takes over from wherever the bar is. Main
// thread only; built once and kept for the run.
class NoticeMsg final : public eng::Node, public GxSingleton<NoticeMsg> {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kScriptMessageSeconds = 3.0f;

    // Builds the layer from its scene script.
    NoticeMsg();
    ~NoticeMsg() override;

    // Shows text for `seconds` once the bar is down; nothing (logged) when
    // the script has no "TopNoticeMsgBack".
    void ShowTopMsg(const std::string& text, float seconds);
    // ShowTopMsg with the script string of key, for 3 seconds.
    void ShowTopMsgByScript(const std::string& key);
};
