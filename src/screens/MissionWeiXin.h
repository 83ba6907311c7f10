#pragma once

#include "screens/IWeiXinMissionSink.h"
#include "ui/GxSingleton.h"

#include <rapidjson/document.h>

#include <string>

namespace eng {
class SettingsStore;
}

// Signs the player in with WeChat and shares to WeChat. The platform side
// authorises (JniFun::longinWX) and hands back "appid:secret:code:grant";
// this module trades the code for tokens at WeChat's OAuth web API, keeps
// them in the settings store so that later starts skip the authorisation,
// fetches the profile and gives it to its sink. Tokens live only in the
// settings store (marked secret there, so never logged). The web API's base
// address is a deployment setting. Main thread only; one for the run.
class MissionWeiXin final : public GxSingleton<MissionWeiXin> {
public:
    static constexpr const char* kAccessTokenKey = "access_token";
    static constexpr const char* kRefreshTokenKey = "refresh_token";
    static constexpr const char* kOpenIdKey = "openid";
    static constexpr const char* kUnionIdKey = "unionid";
    static constexpr const char* kAccessTokenPath = "/sns/oauth2/access_token?";
    static constexpr const char* kUserInfoPath = "/sns/userinfo?";

    // Registers the platform side's two answers with the native bridge.
    MissionWeiXin();
    ~MissionWeiXin();

    void setMissionSink(IWeiXinMissionSink* sink) { m_pSink = sink; }
    IWeiXinMissionSink* getMissionSink() const { return m_pSink; }

    // The stored token and openid ask for the profile at once; without
    // them the platform side authorises.
    void logonWeiXin();
    // The platform's authorisation data; anything but four ':' items is dropped.
    void Req_Access_token(std::string text);
    // The platform's failure text, to the sink.
    void Req_Fail_token(std::string text);
    void Req_UserInfo(const std::string& accessToken, const std::string& openid);
    // Stores the tokens (only a reply carrying a token and an openid), then asks for the profile.
    void Rsp_Access_token(rapidjson::Document& document);
    // "errcode" authorises again; a profile without openid or unionid is
    // logged and dropped; else the profile goes to the sink.
    void Rsp_UserInfo(rapidjson::Document& document);
    // Forgets the tokens; the next logon authorises from scratch.
    void restWeiXin();

    // The landing page shared with `text` as title and description (0 chat, 1 timeline).
    void shareTextWeiXin(const std::string& text, int scene);
    // Shares the picture file the caller wrote.
    void shareScreenWeiXin(std::string path, int scene);
    // Captures the next frame to `file` in the writable directory and shares it.
    void captureAndShare(const std::string& file, int scene);
    // The end of a capture: shares the picture when `captured`, else logs.
    void captureScreen(bool captured, const std::string& path, int scene);

    // The store of the tokens; the application's store by default (tests).
    void setSettingsStore(eng::SettingsStore* store);
    // The web API's scheme and host; the deployment's by default (tests).
    void setApiBase(std::string apiBase) { m_kApiBase = std::move(apiBase); }

private:
    eng::SettingsStore& store();
    std::string apiBase() const;
    static void startAuthorisation();

    IWeiXinMissionSink* m_pSink = nullptr;   // not owned
    eng::SettingsStore* m_pStore = nullptr;  // not owned
    std::string m_kApiBase;
};
