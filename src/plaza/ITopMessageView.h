#pragma once

#include <string>

// The notice layer's message bar as the user data sees it.
class ITopMessageView {
public:
    virtual ~ITopMessageView() = default;

    virtual void ShowTopMsg(const std::string& text, float seconds) = 0;
};
