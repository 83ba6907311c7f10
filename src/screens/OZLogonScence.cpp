/*
 * Builds the logon screen from its layout and carries a sign-in from the button press to the home
 * screen. A press goes to MissionWeiXin, whose profile comes back in onWxLoginSuccess() and is
 * sent to the logon server through m_kLoginMission; the onGP handlers receive that server's
 * answers. The profile is kept in m_kWxUserInfo because a refused logon may turn into a
 * registration built from the same data. The press starts the waiting overlay, and the success,
 * update, failure and error handlers stop it. The screen is the sink of both missions from
 * construction until destruction.
 */
#include "screens/OZLogonScence.h"

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "layers/CPChecker.h"
#include "layers/NoticeMsg.h"
#include "layers/PopScence.h"
#include "net/DF.h"
#include "net/DeploymentSettings.h"
#include "plaza/CGlobalUserInfo.h"
#include "plaza/FixedText.h"
#include "plaza/UserInfo.h"
#include "room/OZGameManager.h"
#include "screens/MissionWeiXin.h"
#include "shell/JniFun.h"
#include "shell/ScenceManagerBase.h"
#include "ui/UtilityText.h"

#include <cstring>

namespace {

// The screen's texts, kept in GB2312 like every text of the client.
constexpr char kLoggingIn[] = "\xd5\xfd\xd4\xda\xb5\xc7\xc2\xbc...";  // 正在登录...
constexpr char kTooFast[] =
    "\xb2\xd9\xd7\xf7\xb9\xfd\xbf\xec\xa3\xac\xc9\xd4\xba\xf3\xd4\xd9\xca\xd4";  // 操作过快，稍后再试
// 版本过低！\n请点击确定按钮进入下载页面重新下载。
constexpr char kOutdated[] =
    "\xb0\xe6\xb1\xbe\xb9\xfd\xb5\xcd\xa3\xa1\n"
    "\xc7\xeb\xb5\xe3\xbb\xf7\xc8\xb7\xb6\xa8\xb0\xb4\xc5\xa5\xbd\xf8\xc8\xeb\xcf\xc2\xd4\xd8\xd2\xb3\xc3\xe6"
    "\xd6\xd8\xd0\xc2\xcf\xc2\xd4\xd8\xa1\xa3";
constexpr char kLogoPicture[] = "NewUI/NewUI/uiversion/orlenta/Login_Title.png";

// Holds the replaceable clock that the press limit reads; setClock() assigns through the returned
// reference, and an empty clock there brings back the system time.
OZLogonScence::Clock& pressClock() {
    static OZLogonScence::Clock current = [] { return std::time(nullptr); };
    return current;
}

const DeploymentSettings* deployment() {
    return DeploymentSettings::installed();
}

// Null when there is no scene manager or it has no checker, so callers must test the result.
CPChecker* checker() {
    ScenceManagerBase* scenes = ScenceManagerBase::Existing();
    return scenes != nullptr ? scenes->getChecker() : nullptr;
}

}  // namespace

// The address and port are read once, when the member is constructed, so deployment settings
// installed later do not reach this mission. Without settings it starts with an empty address and
// port 0. The sinks are set whether or not init() succeeds, so the answers arrive even when the
// layout did not load.
OZLogonScence::OZLogonScence()
    : m_kLoginMission(deployment() != nullptr ? deployment()->logonServerAddress.c_str() : "",
                      deployment() != nullptr ? deployment()->logonServerPort : 0) {
    init();
    MissionWeiXin::Instance()->setMissionSink(this);
    m_kLoginMission.setMissionSink(this);
}

OZLogonScence::~OZLogonScence() {
    // The sink is cleared only if it is still this screen; another screen may have registered
    // itself in the meantime and must keep its place. Existing() avoids asking for a new module
    // during teardown.
    if (MissionWeiXin* mission = MissionWeiXin::Existing();
        mission != nullptr && mission->getMissionSink() == this) {
        mission->setMissionSink(nullptr);
    }
    m_kLoginMission.setMissionSink(nullptr);
}

void OZLogonScence::setClock(Clock next) {
    pressClock() = next ? std::move(next) : Clock([] { return std::time(nullptr); });
}

// One byte per part, with the top byte left out: 0x00060203 gives "6.2.3".
std::string OZLogonScence::versionText(unsigned int plazaVersion) {
    return utility::toString((plazaVersion >> 16) & 0xFF, ".", (plazaVersion >> 8) & 0xFF, ".",
                             plazaVersion & 0xFF);
}

bool OZLogonScence::init() {
    if (!eng::Node::init()) {
        return false;
    }
    setName("OZLogonScence");
    eng::Widget* root = eng::LayoutLoader::loadFile(kLayout);
    if (root == nullptr) {
        eng::log("OZLogonScence: %s did not load; the logon screen is empty", kLayout);
        return false;
    }
    addChild(root);
    // Must be set before the bindButton() calls below, which search under this widget and report
    // every name as missing while it is null.
    m_pRootWidget = root;
    if (auto* logo = dynamic_cast<eng::ImageView*>(eng::findWidgetByName(root, "uiversion_loginLogo"))) {
        logo->loadTexture(kLogoPicture);
    }
    bindButton("login", &OZLogonScence::Button_WeiXinLogon);
    // No flow of this client offers the guest logon; its button stays hidden.
    bindButton("login_youke", nullptr);
    bindButton("use_xieyi", &OZLogonScence::Button_XieYi);
    // Looked up directly and not through bindButton(), so a layout without this widget logs
    // nothing.
    if (eng::Widget* close = eng::findWidgetByName(root, "close")) {
        close->addClickEventListener([this](eng::Widget* sender) { Button_Close(sender); });
    }
    // The login button is hidden although it was bound above; its listener stays attached and
    // works once the button is made visible.
    for (const char* name : {"login", "login_youke"}) {
        if (eng::Widget* button = eng::findWidgetByName(root, name)) {
            button->setVisible(false);
        }
    }
    // The box is ticked and closed to touch, so the player cannot clear it.
    if (auto* agree = dynamic_cast<eng::CheckBox*>(eng::findWidgetByName(root, "agree"))) {
        agree->setSelected(true);
        agree->setTouchEnabled(false);
    }
    if (auto* version = dynamic_cast<eng::Text*>(eng::findWidgetByName(root, "lblVersion"))) {
        version->setString(versionText(DF::kPlazaVersion));
    }
    return true;
}

// A null handler only checks that the layout has the widget, and logs when it does not.
void OZLogonScence::bindButton(const char* name, void (OZLogonScence::*handler)(eng::Ref*)) {
    eng::Widget* button = m_pRootWidget != nullptr ? eng::findWidgetByName(m_pRootWidget, name) : nullptr;
    if (button == nullptr) {
        eng::log("OZLogonScence: %s has no widget %s", kLayout, name);
        return;
    }
    if (handler != nullptr) {
        button->addClickEventListener([this, handler](eng::Widget* sender) { (this->*handler)(sender); });
    }
}

void OZLogonScence::EnterScence() {}

void OZLogonScence::showTopMessage(const std::string& text) {
    NoticeMsg::Instance()->ShowTopMsg(text, kMessageSeconds);
}

void OZLogonScence::stopChecker() {
    if (CPChecker* overlay = checker()) {
        overlay->stop();
    }
}

void OZLogonScence::Button_XieYi(eng::Ref*) {
    if (eng::Widget* panel = eng::findWidgetByName(m_pRootWidget, "panel_list")) {
        panel->setVisible(true);
    }
}

void OZLogonScence::Button_WeiXinLogon(eng::Ref*) {
    // The overlay starts before the two checks below, and their early returns leave it running.
    if (CPChecker* overlay = checker()) {
        overlay->start(utility::a_u8(kLoggingIn));
    }
    const std::time_t now = pressClock()();
    // A refused press does not move the mark, so the wait counts from the last accepted one. If
    // kPressSeconds were 5 and a press was accepted at 100, presses at 102 and 104 would be
    // refused and one at 105 would pass, as 5 < 5 is false.
    if (now - s_tLastPress < kPressSeconds) {
        showTopMessage(utility::a_u8(kTooFast));
        return;
    }
    // Set before the address check, so a press that finds no server address also counts towards
    // the limit.
    s_tLastPress = now;
    if (!m_bAddressReceived) {
        eng::log("OZLogonScence: no logon-server address yet; the press waits out the overlay");
        return;
    }
    // The home screen's share and room-card buttons are shown by the home
    // screen itself once it exists in this build.
    if (OZGameManager* games = OZGameManager::Existing()) {
        games->HideFenXiang(false);
    }
    m_bWeiXinLogon = true;
    MissionWeiXin::Instance()->logonWeiXin();
}

// The openid serves as the account name and the unionid as the password; makeRegisterRecord() must
// use the same pair, or a registered player could not log on afterwards. The record is zeroed
// first, so fields not set here go out as zero.
CMD_GP_LogonAccounts OZLogonScence::makeLogonRecord(const WxUserInfo& info) {
    CMD_GP_LogonAccounts record;
    std::memset(&record, 0, sizeof(record));
    record.dwPlazaVersion = DF::kPlazaVersion;
    fixedtext::copy(record.szPassword, info.unionid);
    fixedtext::copy(record.szAccounts, info.openid);
    record.wLogonKind = 3;
    record.wLogonOption = 0;
    record.cbValidateFlags = 1;
    return record;
}

CMD_GP_RegisterAccounts OZLogonScence::makeRegisterRecord(const WxUserInfo& info) {
    CMD_GP_RegisterAccounts record;
    std::memset(&record, 0, sizeof(record));
    record.dwPlazaVersion = DF::kPlazaVersion;
    fixedtext::copyFull(record.szPassword, info.unionid);
    record.wFaceID = 0;
    // Shifts the profile's value down by one: 1 becomes 0 and 2 becomes 1.
    record.cbGender = static_cast<uint8_t>(info.sex - 1);
    fixedtext::copyFull(record.szAccounts, info.openid);
    fixedtext::copyFull(record.szNickName, info.nickname);
    record.cbValidateFlags = 3;
    return record;
}

void OZLogonScence::onWxLoginSuccess(WxUserInfo info) {
    // Kept before the logon is sent, since RegisterAccount() reads it when the server refuses. The
    // parameter is moved from here, so the lines below use the member.
    m_kWxUserInfo = std::move(info);
    m_kPassword = m_kWxUserInfo.unionid;
    const CMD_GP_LogonAccounts record = makeLogonRecord(m_kWxUserInfo);
    CGlobalUserInfo* global = CGlobalUserInfo::GetInstance();
    global->setHeadHttp(m_kWxUserInfo.headimgurl);
    // The key is kHeadUrlKey followed by the user id that the global data holds at this moment,
    // before the logon below is sent. The value is not flushed here; onGPLoginSuccess() flushes
    // the same store.
    eng::SettingsStore::instance().setString(utility::toString(kHeadUrlKey, global->getUserID()),
                                             global->getHeadHttp());
    UserInfo::Instance()->upPlayerInfo();
    m_kLoginMission.loginAccount(record);
}

void OZLogonScence::onWxLoginFail(std::string) {}

void OZLogonScence::RegisterAccount() {
    // Without an openid there is no account name to register, which is the case until a profile
    // has arrived.
    if (m_kWxUserInfo.openid.empty()) {
        eng::log("OZLogonScence: no WeChat profile to register");
        return;
    }
    m_kPassword = m_kWxUserInfo.unionid;
    m_kLoginMission.registerServer(makeRegisterRecord(m_kWxUserInfo));
}

void OZLogonScence::onGPSaveWXInfo(CMD_GP_LogonUserWxInfo*) {}

void OZLogonScence::onGPLoginSuccess() {
    stopChecker();
    eng::SettingsStore& settings = eng::SettingsStore::instance();
    settings.setString(kAccountsKey, CGlobalUserInfo::GetInstance()->getAccounts());
    // A failed write is only logged; the player still enters the home screen.
    if (!settings.flush()) {
        eng::log("OZLogonScence: the settings store was not written");
    }
    if (ScenceManagerBase* scenes = ScenceManagerBase::Existing()) {
        scenes->InHomeScence();
    }
}

void OZLogonScence::onGPLoginComplete() {
    if (ScenceManagerBase* scenes = ScenceManagerBase::Existing()) {
        scenes->InHomeScence();
    }
}

// The server's arguments are ignored in favour of the fixed text, and confirming the prompt leads
// to Button_sureDown().
void OZLogonScence::onGPUpdateNotify(unsigned char, const char*) {
    stopChecker();
    PopScence::Instance()->showAccessPlane(utility::a_u8(kOutdated), this, &OZLogonScence::Button_sureDown);
}

void OZLogonScence::Button_sureDown(eng::Ref*, WidgetUserInfo*) {
    // Read again at the press, unlike the server address, which the constructor took once.
    const DeploymentSettings* settings = deployment();
    if (settings == nullptr) {
        eng::log("OZLogonScence: no deployment settings; no download page to open");
        return;
    }
    JniFun::showWebView(settings->downloadPage.c_str());
}

void OZLogonScence::onGPLoginFailure(unsigned int code, const char* message) {
    stopChecker();
    // These two codes lead to a registration with the kept profile, and the server's message is
    // not shown. Any other code only shows the message.
    if (code == 1 || code == 3) {
        RegisterAccount();
        return;
    }
    // A null message becomes an empty text, because a std::string must not be built from a null
    // pointer.
    showTopMessage(message != nullptr ? message : "");
}

// The error number goes to the log only; the player sees the notice named "NetError". Nothing is
// retried here.
void OZLogonScence::onGPError(int errorCode) {
    stopChecker();
    eng::log("OZLogonScence: the logon server cannot be reached (error %d)", errorCode);
    NoticeMsg::Instance()->ShowTopMsgByScript("NetError");
}
