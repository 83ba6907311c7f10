#pragma once

#include "plaza/CGPLoginMission.h"
#include "plaza/IGPLoginMissionSink.h"
#include "screens/IWeiXinMissionSink.h"
#include "shell/AppParent.h"
#include "ui/GxSingleton.h"

#include <ctime>
#include <functional>
#include <string>

class WidgetUserInfo;

// The first screen: the logo, the version, the user agreement and the one
// WeChat button. A press signs in through the WeChat module; the profile
// becomes the logon record of the screen's own login mission, an account
// the server does not know is registered with the same identity, and a
// logon success hands over to the home screen. Built once by the scene
// manager from NewUI/ui_login.json, shown and hidden, never destroyed.
class OZLogonScence final : public AppParent,
                            public IGPLoginMissionSink,
                            public IWeiXinMissionSink,
                            public GxSingleton<OZLogonScence> {
public:
    static constexpr const char* kLayout = "NewUI/ui_login.json";
    static constexpr std::time_t kPressSeconds = 4;
    static constexpr float kMessageSeconds = 3.0f;
    // The settings-store keys this screen writes.
    static constexpr const char* kAccountsKey = "Accounts";
    static constexpr const char* kHeadUrlKey = "headurl";

    using Clock = std::function<std::time_t()>;

    OZLogonScence();
    ~OZLogonScence() override;

    bool init() override;
    // Each time the screen is shown; nothing to do.
    void EnterScence();

    // The login mission's answers.
    void onGPSaveWXInfo(CMD_GP_LogonUserWxInfo* info) override;
    void onGPLoginSuccess() override;
    void onGPLoginComplete() override;
    void onGPUpdateNotify(unsigned char flag, const char* message) override;
    void onGPLoginFailure(unsigned int code, const char* message) override;
    void onGPError(int errorCode) override;

    // The WeChat module's answers.
    void onWxLoginSuccess(WxUserInfo info) override;
    void onWxLoginFail(std::string text) override;

    // Registers the stored profile's account; nothing without an openid.
    void RegisterAccount();

    void Button_WeiXinLogon(eng::Ref* sender);
    void Button_XieYi(eng::Ref* sender);
    // The update panel's confirmation: the download page in the web view.
    void Button_sureDown(eng::Ref* sender, WidgetUserInfo* info);

    // The scene manager's address reply has arrived; presses now sign in.
    void setAddressReceived(bool received) { m_bAddressReceived = received; }
    bool isAddressReceived() const { return m_bAddressReceived; }
    bool isWeiXinLogon() const { return m_bWeiXinLogon; }
    CGPLoginMission& loginMission() { return m_kLoginMission; }
    const WxUserInfo& wxUserInfo() const { return m_kWxUserInfo; }

    // The records a profile gives, as the logon server reads them.
    static CMD_GP_LogonAccounts makeLogonRecord(const WxUserInfo& info);
    static CMD_GP_RegisterAccounts makeRegisterRecord(const WxUserInfo& info);
    // "13.0.3" for 0x060D0003.
    static std::string versionText(unsigned int plazaVersion);

    // The clock of the press throttle, in seconds; the C library's time by
    // default. The last accepted press is kept for the process.
    static void setClock(Clock clock);
    static void resetLastPress() { s_tLastPress = 0; }

private:
    void bindButton(const char* name, void (OZLogonScence::*handler)(eng::Ref*));
    void showTopMessage(const std::string& text);
    void stopChecker();

    CGPLoginMission m_kLoginMission;
    std::string m_kPassword;
    WxUserInfo m_kWxUserInfo;
    bool m_bAddressReceived = false;
    bool m_bWeiXinLogon = false;

    static inline std::time_t s_tLastPress = 0;
};
