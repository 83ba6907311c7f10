/*
 * Turns a player name into a code, the code into an access token and the token into a profile,
 * with each step checking what the one before it stored. Codes and tokens share one mutex, and
 * each operation first drops entries that are too old. The player store is called outside that
 * mutex, so a slow lookup does not hold up other requests. Times come from the caller, and one
 * operation uses a single moment throughout.
 */
#include "devserver/http/OAuthStandIn.h"

#include "devserver/support/DevLog.h"
#include "devserver/support/Secrets.h"

namespace devserver {
namespace {

// WeChat's own error codes, so the client meets the replies it will meet.
constexpr int kInvalidCode = 40029;
constexpr int kCodeUsed = 40163;
constexpr int kInvalidAppId = 40013;
constexpr int kInvalidGrantType = 40002;
constexpr int kInvalidToken = 40001;
constexpr int kTokenExpired = 42001;
constexpr int kInvalidOpenid = 40003;

// Returns false so that a caller can fill in the error and leave in one statement.
bool failWith(OAuthError& error, int code, const char* message) {
    error = {code, message};
    return false;
}

}  // namespace

// The caller must hold m_kMutex.
void OAuthStandIn::forgetExpired(OAuthClock::time_point now) {
    // Spent codes are kept until they expire so that a reuse is told apart from a forgery.
    std::erase_if(m_kCodes, [now](const auto& entry) { return entry.second.expires <= now; });
    // A token stays one more lifetime after it expires, so that userInfo can answer "expired"
    // rather than "invalid". With two hours, a token issued at 0:00 stops working at 2:00 and is
    // dropped at 4:00.
    std::erase_if(m_kTokens, [now, this](const auto& entry) {
        return entry.second.expires + m_kTimes.tokenLifetime <= now;
    });
}

std::optional<std::string> OAuthStandIn::authorise(const std::string& name, int sex, const std::string& appid,
                                                   OAuthClock::time_point now) {
    if (name.empty() || appid.empty()) {
        return std::nullopt;
    }
    std::optional<WeChatPlayer> player = m_rPlayers.findOrCreate(name, sex);
    if (!player) {
        return std::nullopt;
    }
    std::string code = randomToken(32);
    std::lock_guard lock(m_kMutex);
    forgetExpired(now);
    m_kCodes[code] = Code{player->openid, appid, now + m_kTimes.codeLifetime, false};
    return code;
}

bool OAuthStandIn::exchange(const std::string& appid, const std::string& code, const std::string& grantType,
                            OAuthClock::time_point now, TokenGrant& grant, OAuthError& error) {
    std::string openid;
    {
        // The block releases the mutex before the player lookup and before it is locked again
        // below; std::mutex must not be locked twice by one thread.
        std::lock_guard lock(m_kMutex);
        forgetExpired(now);
        auto found = m_kCodes.find(code);
        if (found == m_kCodes.end()) {
            return failWith(error, kInvalidCode, "invalid code");
        }
        if (found->second.spent) {
            return failWith(error, kCodeUsed, "code been used");
        }
        // Marked before the remaining checks, so a wrong grant type or appid uses the code up as
        // well. Since this happens under the lock, only one of two simultaneous exchanges gets
        // through.
        found->second.spent = true;
        if (grantType != "authorization_code") {
            return failWith(error, kInvalidGrantType, "invalid grant_type");
        }
        if (found->second.appid != appid) {
            return failWith(error, kInvalidAppId, "invalid appid");
        }
        openid = found->second.openid;
    }
    std::optional<WeChatPlayer> player = m_rPlayers.byOpenid(openid);
    if (!player) {
        return failWith(error, kInvalidCode, "invalid code");
    }
    grant.accessToken = randomToken(40);
    grant.refreshToken = randomToken(40);
    // The default of two hours is reported as 7200.
    grant.expiresIn =
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(m_kTimes.tokenLifetime).count());
    grant.player = *player;
    std::lock_guard lock(m_kMutex);
    m_kTokens[grant.accessToken] = Token{openid, now + m_kTimes.tokenLifetime};
    return true;
}

bool OAuthStandIn::userInfo(const std::string& accessToken, const std::string& openid,
                            OAuthClock::time_point now, WeChatPlayer& player, OAuthError& error) {
    {
        std::lock_guard lock(m_kMutex);
        forgetExpired(now);
        auto found = m_kTokens.find(accessToken);
        if (found == m_kTokens.end()) {
            return failWith(error, kInvalidToken,
                            "invalid credential, access_token is invalid or not latest");
        }
        // At the exact moment of expiry the token no longer counts as valid.
        if (found->second.expires <= now) {
            return failWith(error, kTokenExpired, "access_token expired");
        }
        if (found->second.openid != openid) {
            return failWith(error, kInvalidOpenid, "invalid openid");
        }
    }
    std::optional<WeChatPlayer> known = m_rPlayers.byOpenid(openid);
    if (!known) {
        return failWith(error, kInvalidOpenid, "invalid openid");
    }
    player = *known;
    return true;
}

}  // namespace devserver
