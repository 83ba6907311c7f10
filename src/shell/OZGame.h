#pragma once

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

#include <memory>
#include <string>
#include <vector>

class OZScenceManager;

// The main layer: the only child of the one scene the client runs. Building
// it reads the widget skin and the script value files, makes WindowInfo and
// the scene manager, whose root holds every screen. After that it does
// nothing per frame; it takes touches all at once but consumes none, so the
// screens' widgets get them through the engine's own touch handling.
class OZGame : public eng::Node {
public:
    // The rule set whose value files are read first; its values win over the
    // common file's.
    static constexpr const char* kRegion = "orlenta";

    // A new scene holding an OZGame as its only child; null (and a log line)
    // when the main layer cannot be built.
    static eng::Node* scene();
    // Two-step creation: null when init() fails, else autoreleased.
    static OZGame* create();

    // The start-up steps, in this order: the skin file, the rule set's two
    // value files, the common text file, the per-frame update and touch, then
    // WindowInfo (it reads the values, so it comes after them) and the scene
    // manager. False only when the node itself cannot be initialised.
    bool init() override;

    void update(float dt) override;
    void onTouchesBegan(const std::vector<const eng::Touch*>& touches);
    void onTouchesMoved(const std::vector<const eng::Touch*>& touches);
    void onTouchesEnded(const std::vector<const eng::Touch*>& touches);
    void onTouchesCancelled(const std::vector<const eng::Touch*>& touches);
    void setString(const std::string& text);

    // Ends the engine's main loop, which closes the client.
    void ExitGame();

private:
    OZGame();
    ~OZGame() override;

    void parseWidgetSkin();
    void parseScriptValues();
    void enableTouches();
    void createSceneManager();

    // Made by init(); ends with the main layer, after the director's purge.
    std::unique_ptr<OZScenceManager> m_pScenceManager;
};
