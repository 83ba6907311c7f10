#pragma once

#include <cstdint>
#include <string>

// The WeChat profile of the player, as the user-information reply gives
// it; copied by value from the WeChat module to the logon screen.
struct WxUserInfo {
    std::string openid;
    std::string nickname;
    int32_t sex = 0;  // 1 male, 2 female, 0 unknown
    std::string province;
    std::string city;
    std::string country;
    std::string headimgurl;
    std::string unionid;
};
