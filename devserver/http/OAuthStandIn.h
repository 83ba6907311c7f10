#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "devserver/store/WeChatPlayers.h"

// The WeChat OAuth stand-in's rules, without HTTP: an authorisation gives a
// single-use code for a chosen player name; the code is exchanged once for an
// access token (valid for a configurable time) and a refresh token; the
// access token reads the player's profile. Failures carry WeChat's error
// codes. Codes and tokens live in memory only, so they are never stored;
// after a restart the client simply authorises again. Thread-safe. Its
// clock is injected, so tests move time instead of waiting for it.
namespace devserver {

using OAuthClock = std::chrono::steady_clock;

struct OAuthError {
    int code = 0;
    std::string message;
};

struct TokenGrant {
    std::string accessToken;
    std::string refreshToken;
    int expiresIn = 0;  // seconds
    WeChatPlayer player;
};

struct OAuthTimes {
    OAuthClock::duration codeLifetime = std::chrono::minutes(5);
    OAuthClock::duration tokenLifetime = std::chrono::hours(2);
};

class OAuthStandIn {
public:
    using Now = std::function<OAuthClock::time_point()>;

    OAuthStandIn(WeChatPlayers& players, OAuthTimes times, Now now = OAuthClock::now)
        : m_rPlayers(players), m_kTimes(times), m_kNow(std::move(now)) {}

    // The time its callers pass to the operations below; callable from any thread.
    OAuthClock::time_point now() const { return m_kNow(); }

    // A code for the player `name` (created on first use) and the application `appid`.
    std::optional<std::string> authorise(const std::string& name, int sex, const std::string& appid,
                                         OAuthClock::time_point now);
    // The token grant for a code; the code is spent whatever the outcome.
    bool exchange(const std::string& appid, const std::string& code, const std::string& grantType,
                  OAuthClock::time_point now, TokenGrant& grant, OAuthError& error);
    // The profile behind a token that is still valid and belongs to `openid`.
    bool userInfo(const std::string& accessToken, const std::string& openid, OAuthClock::time_point now,
                  WeChatPlayer& player, OAuthError& error);

private:
    struct Code {
        std::string openid;
        std::string appid;
        OAuthClock::time_point expires;
        bool spent = false;
    };
    struct Token {
        std::string openid;
        OAuthClock::time_point expires;
    };

    void forgetExpired(OAuthClock::time_point now);

    WeChatPlayers& m_rPlayers;
    OAuthTimes m_kTimes;
    Now m_kNow;
    std::mutex m_kMutex;
    std::map<std::string, Code> m_kCodes;
    std::map<std::string, Token> m_kTokens;
};

}  // namespace devserver
