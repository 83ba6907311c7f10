#pragma once

#include "shell/ScenceManagerBase.h"
#include "ui/GxSingleton.h"
#include "ui/TimeNode.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class HttpClient;
class HttpResponse;
class Node;
}  // namespace eng
class CPChecker;

// The one owner of the screen tree: it builds every screen, overlay and
// manager under its root node (a child of the main layer), switches between
// the logon screen, the home screen and the table by showing one and hiding
// the others, and runs the start-up configuration chain over HTTP: the
// logon server's address, the logon screen's notice, then the logo list,
// each reply asking for the next while the waiting overlay covers the
// screen. Main thread only; made once by the main layer, lives for the run.
class OZScenceManager final : public ScenceManagerBase, public TimeNode, public GxSingleton<OZScenceManager> {
public:
    using GxSingleton<OZScenceManager>::Existing;

    static constexpr float kConfigSeconds = 10.0f;
    // Larger configuration replies are refused: no file of the chain is near it.
    static constexpr size_t kMaxConfigReply = 64 * 1024;
    static constexpr const char* kConfigFolder = "/TarnQiPai";
    static constexpr const char* kAddressFile = "/ServerAndriodNew12.txt";
    static constexpr const char* kNoticeFile = "/GongGao.txt";
    static constexpr const char* kLogoListFile = "/Png.txt";
    // The eight panels of the home screen HideAll hides, in its order.
    static const std::vector<std::string>& homePanels();

    // Makes the root node under `parent` and builds everything (init()).
    explicit OZScenceManager(eng::Node* parent);
    ~OZScenceManager() override;

    virtual void init();

    eng::Node* getRootNode() const { return m_pRootNode; }
    CPChecker* getChecker() override { return m_pChecker; }
    void addGameNode(eng::Node* node) override;
    void HideAll(eng::Node* node) override;
    void InLogonScence() override;
    void InHomeScence() override;
    void GameBackScence() override;
    void InPlayerInfoScence();
    void update(float dt);

    // The configuration chain's reply handlers.
    void GetIPValue(eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response);
    void GetGongGao(eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response);
    void GetPng(eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response);

    // The home screen's root; until the home screen exists, a plain full-screen node named "OZHomeScence".
    eng::Node* homeScreen() const { return m_pHomeScence; }
    // The logo pictures of the list (full paths), for the table's "GameLogo".
    const std::vector<std::string>& logoPictures() const { return m_kLogoPictures; }
    // The logon-server address the chain settled on (empty until then).
    const std::string& logonAddress() const { return m_kLogonAddress; }

private:
    // Sends the GET of one file of the chain to `handler`.
    void requestConfig(const char* file,
                       void (OZScenceManager::*handler)(eng::HttpClient&,
                                                        const std::shared_ptr<eng::HttpResponse>&));
    void setHomeWidgetVisible(const char* name, bool visible);

    eng::Node* m_pRootNode = nullptr;    // retained; a child of the main layer
    CPChecker* m_pChecker = nullptr;     // a child of the root node
    eng::Node* m_pHomeScence = nullptr;  // a child of the root node
    std::vector<std::string> m_kLogoPictures;
    std::string m_kLogonAddress;
    std::shared_ptr<bool> m_kAlive = std::make_shared<bool>(true);
};
