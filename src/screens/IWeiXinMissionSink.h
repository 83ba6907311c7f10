#pragma once

#include "screens/WxUserInfo.h"

#include <string>

// What the WeChat module reports to the screen that signs in.
class IWeiXinMissionSink {
public:
    virtual ~IWeiXinMissionSink() = default;

    // The profile of the player who authorised.
    virtual void onWxLoginSuccess(WxUserInfo info) = 0;
    // The platform side's text of a failed authorisation.
    virtual void onWxLoginFail(std::string text) = 0;
};
