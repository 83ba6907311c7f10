/*
 * Runs the WeChat sign-in as a chain of requests and replies, and passes pictures and text on for
 * sharing. logonWeiXin() either asks for the profile with the stored token or starts the
 * platform's authorisation, whose answer comes in at Req_Access_token() and goes through
 * Rsp_Access_token() to the same profile request. Rsp_UserInfo() ends the chain at the sink, or
 * goes back to the authorisation when the web API reports an error. The state that outlives a run
 * is in the settings store, which the methods reach through store().
 */
#include "screens/MissionWeiXin.h"

#include "engine/core/Log.h"
#include "engine/platform/Host.h"
#include "engine/services/SettingsStore.h"
#include "net/DeploymentSettings.h"
#include "shell/JniFun.h"
#include "ui/UtilityParse.h"
#include "web/PDWebReq.h"

namespace {

// A missing or mistyped key reads as empty, as the web API's error replies need.
std::string jsonString(const rapidjson::Document& document, const char* key) {
    // FindMember() may only be called on an object. A document of another type, such as the null
    // of an empty one, must be turned away first.
    if (!document.IsObject()) {
        return {};
    }
    auto found = document.FindMember(key);
    if (found == document.MemberEnd() || !found->value.IsString()) {
        return {};
    }
    // The length is passed along so that a text containing a zero character is not cut short.
    return {found->value.GetString(), found->value.GetStringLength()};
}

int jsonInt(const rapidjson::Document& document, const char* key) {
    if (!document.IsObject()) {
        return 0;
    }
    // IsInt() accepts only numbers that fit a signed 32-bit int. A quoted "7200" therefore reads
    // as 0, just like a missing key. Rsp_UserInfo() relies on this: a reply without "errcode"
    // counts as no error.
    auto found = document.FindMember(key);
    if (found == document.MemberEnd() || !found->value.IsInt()) {
        return 0;
    }
    return found->value.GetInt();
}

// A store that cannot be written keeps the values for this run only.
void flushStore(eng::SettingsStore& settings) {
    if (!settings.flush()) {
        eng::log("MissionWeiXin: the settings store was not written; the sign-in is kept for this run only");
    }
}

}  // namespace

// The callbacks capture nothing and look the module up when they are called, so they hold no
// pointer to this object.
MissionWeiXin::MissionWeiXin() {
    JniFun::setWeiXinCallbacks(
        [](const std::string& text) { MissionWeiXin::Instance()->Req_Access_token(text); },
        [](const std::string& text) { MissionWeiXin::Instance()->Req_Fail_token(text); });
}

// Empty callbacks replace the two lambdas, so an answer that arrives after destruction does not
// call Instance() again.
MissionWeiXin::~MissionWeiXin() {
    JniFun::setWeiXinCallbacks({}, {});
}

void MissionWeiXin::setSettingsStore(eng::SettingsStore* store) {
    m_pStore = store;
}

// The keys are marked on every call because setSettingsStore() can swap the store at any time.
// Reach the store through this method, so that the marks are set before a token is read or
// written.
eng::SettingsStore& MissionWeiXin::store() {
    eng::SettingsStore& settings = m_pStore != nullptr ? *m_pStore : eng::SettingsStore::instance();
    // The tokens and the unionid (the logon password) never reach the log.
    settings.markSecretKey(kAccessTokenKey);
    settings.markSecretKey(kRefreshTokenKey);
    settings.markSecretKey(kUnionIdKey);
    return settings;
}

// An address set by setApiBase() wins over the deployment's. With neither, the result is empty and
// the request URL consists of the path and its parameters alone.
std::string MissionWeiXin::apiBase() const {
    if (!m_kApiBase.empty()) {
        return m_kApiBase;
    }
    const DeploymentSettings* settings = DeploymentSettings::installed();
    return settings != nullptr ? settings->weChatApiBase : std::string();
}

void MissionWeiXin::startAuthorisation() {
    JniFun::longinWX("", "");
}

void MissionWeiXin::logonWeiXin() {
    eng::SettingsStore& settings = store();
    const std::string accessToken = settings.getString(kAccessTokenKey);
    const std::string openid = settings.getString(kOpenIdKey);
    // The profile request needs both values. The token's age is not checked here: an expired one
    // shows up as an "errcode" in Rsp_UserInfo(), which then authorises.
    if (!accessToken.empty() && !openid.empty()) {
        Req_UserInfo(accessToken, openid);
        return;
    }
    startAuthorisation();
}

void MissionWeiXin::Req_Access_token(std::string text) {
    // For example "a:b:c:d" gives appid a, secret b, code c and grant_type d. A colon inside one
    // of the values would make five items, and the whole answer would be dropped.
    const std::vector<std::string> items = utility::split(text, ":");
    if (items.size() != 4) {
        eng::log("if (kVector.size() != 4)");
        return;
    }
    // The path constant already ends in "?", so the parameters can follow it directly.
    std::string url = apiBase() + kAccessTokenPath;
    PDWebReq::pushValue(url, "appid", items[0]);
    PDWebReq::pushValue(url, "secret", items[1]);
    PDWebReq::pushValue(url, "code", items[2]);
    PDWebReq::pushValue(url, "grant_type", items[3]);
    PDWebReq::instance()->sendRequestDocumentUrl(
        url, [](rapidjson::Document& document) { MissionWeiXin::Instance()->Rsp_Access_token(document); });
}

void MissionWeiXin::Req_Fail_token(std::string text) {
    if (m_pSink != nullptr) {
        m_pSink->onWxLoginFail(std::move(text));
    }
}

void MissionWeiXin::Rsp_Access_token(rapidjson::Document& document) {
    const std::string accessToken = jsonString(document, "access_token");
    const std::string refreshToken = jsonString(document, "refresh_token");
    const std::string openid = jsonString(document, "openid");
    const std::string unionid = jsonString(document, "unionid");
    const int expiresIn = jsonInt(document, "expires_in");
    if (accessToken.empty() || openid.empty()) {
        // An error reply: nothing of it is stored, so the store never holds
        // a token of another player; the profile request then fails and
        // authorises again.
        eng::log("MissionWeiXin: the access-token reply carries no token (errcode %d)",
                 jsonInt(document, "errcode"));
    } else {
        eng::SettingsStore& settings = store();
        settings.setString(kAccessTokenKey, accessToken);
        settings.setString(kRefreshTokenKey, refreshToken);
        settings.setString(kOpenIdKey, openid);
        settings.setString(kUnionIdKey, unionid);
        flushStore(settings);
        eng::log("MissionWeiXin: token stored, valid %d s", expiresIn);
    }
    // This reply's own values are passed on, not the stored ones. After an error reply a token
    // left in the store from an earlier sign-in is therefore not used to fetch a profile.
    Req_UserInfo(accessToken, openid);
}

void MissionWeiXin::Req_UserInfo(const std::string& accessToken, const std::string& openid) {
    std::string url = apiBase() + kUserInfoPath;
    PDWebReq::pushValue(url, "access_token", accessToken);
    PDWebReq::pushValue(url, "openid", openid);
    PDWebReq::instance()->sendRequestDocumentUrl(
        url, [](rapidjson::Document& document) { MissionWeiXin::Instance()->Rsp_UserInfo(document); });
}

void MissionWeiXin::Rsp_UserInfo(rapidjson::Document& document) {
    // Must be tested before the profile fields are read, since an error reply has none of them and
    // would otherwise end as a profile without openid, with no new authorisation.
    const int errcode = jsonInt(document, "errcode");
    if (errcode != 0) {
        eng::log("MissionWeiXin: the profile request was refused (errcode %d); authorising again", errcode);
        startAuthorisation();
        return;
    }
    WxUserInfo info;
    info.openid = jsonString(document, "openid");
    info.nickname = jsonString(document, "nickname");
    info.sex = jsonInt(document, "sex");
    info.province = jsonString(document, "province");
    info.city = jsonString(document, "city");
    info.country = jsonString(document, "country");
    info.headimgurl = jsonString(document, "headimgurl");
    info.unionid = jsonString(document, "unionid");
    if (info.openid.empty() || info.unionid.empty()) {
        // Without them there is no account name or password to sign in with.
        eng::log("MissionWeiXin: the profile reply has no %s; not signed in",
                 info.openid.empty() ? "openid" : "unionid");
        return;
    }
    // Written only after the check above, so an incomplete profile cannot replace the stored ids
    // with empty texts. The ids are stored even when no sink is set.
    eng::SettingsStore& settings = store();
    settings.setString(kOpenIdKey, info.openid);
    settings.setString(kUnionIdKey, info.unionid);
    flushStore(settings);
    if (m_pSink != nullptr) {
        m_pSink->onWxLoginSuccess(info);
    }
}

// The openid and unionid stay in the store. Emptying the access token is enough to send
// logonWeiXin() to the authorisation, because it requires both token and openid.
void MissionWeiXin::restWeiXin() {
    eng::SettingsStore& settings = store();
    settings.setString(kAccessTokenKey, "");
    settings.setString(kRefreshTokenKey, "");
    flushStore(settings);
}

void MissionWeiXin::shareTextWeiXin(const std::string& text, int scene) {
    JniFun::shareTextWX(text.c_str(), scene);
}

// The picture already exists, so this enters the common end of a capture with success given.
void MissionWeiXin::shareScreenWeiXin(std::string path, int scene) {
    captureScreen(true, path, scene);
}

void MissionWeiXin::captureAndShare(const std::string& file, int scene) {
    eng::Host::captureCurrentScreen(file, [scene](bool ok, const std::string& path) {
        // The capture reports back through a callback, and the module may be gone by then.
        // Existing() lets the picture be dropped in that case, where Instance() would ask for a
        // module again.
        if (MissionWeiXin* mission = MissionWeiXin::Existing()) {
            mission->captureScreen(ok, path, scene);
        }
    });
}

void MissionWeiXin::captureScreen(bool captured, const std::string& path, int scene) {
    if (!captured) {
        eng::log("MissionWeiXin captureScreen failed!");
        return;
    }
    eng::log("MissionWeiXin captureScreen:%s", path.c_str());
    JniFun::shareImageWX(path.c_str(), scene);
}
