/*
 * Builds the root node with the screens, then fetches the server configuration under a waiting
 * overlay. init() adds the screens, requests the address file and shows the logon screen. The
 * replies form a chain: GetIPValue sets the logon address and asks for the notice, GetGongGao
 * shows it and asks for the logo list, and GetPng queues the pictures and stops the overlay.
 * requestConfig ties each reply to the manager's lifetime through m_kAlive. Switching to the logon
 * or home screen goes through HideAll first, so the two do not show together.
 */
#include "shell/OZScenceManager.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpResponse.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "layers/CPChecker.h"
#include "layers/NoticeMsg.h"
#include "layers/NoticeTopMessageView.h"
#include "layers/PopScence.h"
#include "net/DeploymentSettings.h"
#include "plaza/UserInfo.h"
#include "room/OZGameManager.h"
#include "screens/OZLogonScence.h"
#include "ui/ScriptData.h"
#include "ui/SoundFun.h"
#include "ui/UtilityParse.h"
#include "ui/UtilityText.h"
#include "web/DownloadName.h"
#include "web/ImagicDownManager.h"
#include "web/PDWebReq.h"

#include <algorithm>
#include <cstdlib>

namespace {

// 正在加载服务器配置...
constexpr char kLoadingConfig[] =
    "\xd5\xfd\xd4\xda\xbc\xd3\xd4\xd8\xb7\xfe\xce\xf1\xc6\xf7\xc5\xe4\xd6\xc3...";

// Children with lower values draw first: home at -2, the game table at -1, the logon screen and
// message layers at 0, the waiting overlay at 100 above them.
constexpr int kHomeZOrder = -2;
constexpr int kGameZOrder = -1;
constexpr int kCheckerZOrder = 100;

std::string configServer() {
    const DeploymentSettings* settings = DeploymentSettings::installed();
    return settings != nullptr ? settings->configServerAddress : std::string();
}

// The parts are joined without adding a slash, so GetPng passes a picture a.png as "/a.png".
std::string configUrl(const std::string& file) {
    return "http://" + configServer() + OZScenceManager::kConfigFolder + file;
}

// The body of a reply the chain can use; none for a failure, a body over
// the size limit or one holding a NUL byte (binary), each logged.
bool usableBody(const std::shared_ptr<eng::HttpResponse>& response, const char* file, std::string& body) {
    if (response == nullptr || !response->succeeded()) {
        eng::log("OZScenceManager: %s: no answer from the configuration server", file);
        return false;
    }
    const std::vector<unsigned char>& bytes = response->body();
    // A body of exactly kMaxConfigReply bytes still passes. An empty body passes too, which leaves
    // the callers to decide what it means.
    if (bytes.size() > OZScenceManager::kMaxConfigReply) {
        eng::log("OZScenceManager: %s: reply of %zu bytes refused (at most %zu)", file, bytes.size(),
                 OZScenceManager::kMaxConfigReply);
        return false;
    }
    if (std::find(bytes.begin(), bytes.end(), '\0') != bytes.end()) {
        eng::log("OZScenceManager: %s: binary reply refused", file);
        return false;
    }
    body.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace

// HideAll looks these names up as children of the home screen and passes over the ones it does not
// find, so a name may stand here before its panel exists.
const std::vector<std::string>& OZScenceManager::homePanels() {
    static const std::vector<std::string> panels = {"FenXiangPlane",   "orlenta",   "JoinRoomPlane",
                                                    "SetPlane",        "NewsPlane", "ZhanJiPlane",
                                                    "ZhanJiJiLvPlane", "HelpPlane"};
    return panels;
}

OZScenceManager::OZScenceManager(eng::Node* parent) {
    m_pRootNode = eng::Node::create();
    m_pRootNode->retain();
    m_pRootNode->setName("OZScenceManagerRoot");
    if (parent != nullptr) {
        parent->addChild(m_pRootNode);
    }
    init();
}

// Clearing the flag comes first, so no reply handler runs on a half-destroyed manager.
OZScenceManager::~OZScenceManager() {
    *m_kAlive = false;
    m_pRootNode->removeFromParent();
    m_pRootNode->release();
}

void OZScenceManager::init() {
    eng::SettingsStore& settings = eng::SettingsStore::instance();
    SoundFun::SetSoundEffect(settings.getFloat("Effect", 1.0f));
    SoundFun::SetSoundBackground(settings.getFloat("Sound", 0.5f));

    OZGameManager::Instance();
    eng::log("OZScenceManager: no replay scene in this build");
    // The home screen's place: OZHomeScence::Instance() takes it once that screen is built.
    eng::Layout* home = eng::Layout::create();
    home->setName("OZHomeScence");
    home->setContentSize({1280, 720});
    home->setBackgroundColor({34, 84, 61});
    m_pHomeScence = home;
    m_pRootNode->addChild(m_pHomeScence, kHomeZOrder);

    m_pRootNode->addChild(OZLogonScence::Instance(), 0);
    m_pRootNode->addChild(PopScence::Instance(), 0);
    m_pRootNode->addChild(NoticeMsg::Instance(), 0);
    NoticeTopMessageView::install(*UserInfo::Instance());

    m_pChecker = CPChecker::create();
    if (m_pChecker != nullptr) {
        m_pChecker->setName("WaitingOverlay");
        m_pRootNode->addChild(m_pChecker, kCheckerZOrder);
        m_pChecker->start(kConfigSeconds, utility::a_u8(kLoadingConfig));
    } else {
        eng::log("OZScenceManager: the waiting overlay could not be built");
    }

    eng::Node* logonRoot = OZLogonScence::Instance()->getRootWidget();
    // Both buttons start hidden; only "login" is shown again below, so "login_youke" stays hidden.
    for (const char* name : {"login_youke", "login"}) {
        if (eng::Widget* button = logonRoot != nullptr ? eng::findWidgetByName(logonRoot, name) : nullptr) {
            button->setVisible(false);
        }
    }
    // The reply handlers use the logon screen and the overlay, so the request follows their
    // creation.
    requestConfig(kAddressFile, &OZScenceManager::GetIPValue);

    setHomeWidgetVisible("Button_fk", true);
    OZGameManager::Instance()->HideFenXiang(true);
    setHomeWidgetVisible("Button_FenXiang", true);
    if (eng::Widget* button = logonRoot != nullptr ? eng::findWidgetByName(logonRoot, "login") : nullptr) {
        button->setVisible(true);
    }
    InLogonScence();
}

void OZScenceManager::setHomeWidgetVisible(const char* name, bool visible) {
    if (eng::Widget* widget = eng::findWidgetByName(m_pHomeScence, name)) {
        widget->setVisible(visible);
    }
}

void OZScenceManager::requestConfig(
    const char* file,
    void (OZScenceManager::*handler)(eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>&)) {
    // The weak pointer lets the callback test the manager's life without touching this. A reply
    // that arrives after destruction finds lock() empty or the flag false and is dropped.
    std::weak_ptr<bool> alive = m_kAlive;
    PDWebReq::instance()->getFileEx(
        configUrl(file),
        [this, alive, handler](eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response) {
            if (auto live = alive.lock(); live && *live) {
                (this->*handler)(client, response);
            }
        });
}

void OZScenceManager::addGameNode(eng::Node* node) {
    m_pRootNode->addChild(node, kGameZOrder);
}

// Hides the home panels along with the screens, so a later InHomeScence starts with none of them
// open. The popup and message layers and the waiting overlay are left as they are.
void OZScenceManager::HideAll(eng::Node*) {
    OZLogonScence::Instance()->setVisible(false);
    m_pHomeScence->setVisible(false);
    OZGameManager::Instance()->HideAll();
    // The replay scene's HideAll() goes here once the replay scene is built.
    for (const std::string& panel : homePanels()) {
        if (eng::Node* child = m_pHomeScence->getChildByName(panel)) {
            child->setVisible(false);
        }
    }
}

void OZScenceManager::InLogonScence() {
    HideAll(nullptr);
    OZLogonScence* logon = OZLogonScence::Instance();
    logon->setVisible(true);
    logon->EnterScence();
}

void OZScenceManager::InHomeScence() {
    HideAll(nullptr);
    m_pHomeScence->setVisible(true);
    eng::log("OZScenceManager: home screen shown");
}

void OZScenceManager::GameBackScence() {
    InHomeScence();
}

void OZScenceManager::InPlayerInfoScence() {}

void OZScenceManager::update(float) {}

// Picks the address in two steps: the deployment's is the fallback, and a usable reply replaces
// it, even an empty one. A failed request with no deployment gives an empty address and the
// script's port.
void OZScenceManager::GetIPValue(eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>& response) {
    const DeploymentSettings* settings = DeploymentSettings::installed();
    std::string address = settings != nullptr ? settings->logonServerAddress : std::string();
    std::string body;
    if (usableBody(response, kAddressFile, body)) {
        if (body.empty()) {
            eng::log("OZScenceManager: %s: empty reply; the logon-server address is empty", kAddressFile);
        }
        address = body;
    }
    m_kLogonAddress = address;
    OZLogonScence* logon = OZLogonScence::Instance();
    // Set after a failed request too, so presses are accepted with the fallback address.
    logon->setAddressReceived(true);
    // The deployment's port is the one the logon server listens on; the
    // script value stands in only when no deployment is installed.
    const int port = settings != nullptr ? settings->logonServerPort : ScriptData<int>("Port").Value();
    logon->loginMission().setUrl(address.c_str(), port);
    eng::log("OZScenceManager: no home screen in this build: its notice mission gets no address");
    UserInfo::Instance()->setUrl(address.c_str(), port);
    eng::log("OZScenceManager: no table in this build: its request object gets no address");
    requestConfig(kNoticeFile, &OZScenceManager::GetGongGao);
}

// A failed or refused reply skips the text but still asks for the logo list; an empty one ends
// here.
void OZScenceManager::GetGongGao(eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>& response) {
    std::string body;
    if (usableBody(response, kNoticeFile, body)) {
        if (body.empty()) {
            eng::log("OZScenceManager: %s: empty notice; the logo list is not asked for", kNoticeFile);
            return;
        }
        eng::Node* logonRoot = OZLogonScence::Instance()->getRootWidget();
        eng::Widget* notice = logonRoot != nullptr ? eng::findWidgetByName(logonRoot, "imggonggao") : nullptr;
        if (notice != nullptr) {
            notice->setVisible(true);
            if (auto* text = dynamic_cast<eng::Text*>(eng::findWidgetByName(notice, "lblgonggao"))) {
                text->setString(utility::a_u8(body));
            }
        }
    }
    requestConfig(kLogoListFile, &OZScenceManager::GetPng);
}

// The list holds names and versions in turn: "a.png|3|b.png|5" gives the pairs (a.png, 3) and
// (b.png, 5). With 3 stored for a.png and 4 for b.png, only b.png is downloaded.
void OZScenceManager::GetPng(eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>& response) {
    std::string body;
    if (usableBody(response, kLogoListFile, body) && !body.empty()) {
        const std::vector<std::string> items = utility::split(body, "|");
        if (items.size() % 2 != 0) {
            eng::log("OZScenceManager: %s: %zu items, not pairs; no logos", kLogoListFile, items.size());
        }
        eng::SettingsStore& settings = eng::SettingsStore::instance();
        // The parity test in the condition keeps items[i + 1] in range: a list of 3 items runs no
        // pass at all.
        for (size_t i = 0; items.size() % 2 == 0 && i < items.size(); i += 2) {
            const std::string& name = items[i];
            // The name becomes both a file path and a settings key, so it is checked before either
            // use; a refused name drops only its own pair.
            if (!web::acceptDownloadName(name, "logo list")) {
                continue;
            }
            m_kLogoPictures.push_back(eng::FileUtils::instance().writableDir() + name);
            const int version = std::atoi(items[i + 1].c_str());
            if (settings.getInt(name, 0) != version) {
                ImagicDownManager::Instance()->addDown(configUrl("/" + name), name);
                settings.setInt(name, version);
            }
        }
        if (!settings.flush()) {
            eng::log("OZScenceManager: the settings store was not written");
        }
        eng::log("OZScenceManager: %zu logos listed; the table shows them once it is built",
                 m_kLogoPictures.size());
    }
    // Stands outside the body test, so a failed or empty logo list also takes the overlay away;
    // the pointer is null when the overlay could not be built.
    if (m_pChecker != nullptr) {
        m_pChecker->stop();
    }
}
