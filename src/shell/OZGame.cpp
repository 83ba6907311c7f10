#include "shell/OZGame.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/MultiTouchListener.h"
#include "mahjong/OZMJGameScence.h"
#include "room/OZGameManager.h"
#include "shell/OZScenceManager.h"
#include "shell/WindowInfo.h"
#include "ui/ScriptData.h"
#include "ui/ScriptDataManager.h"
#include "ui/ScriptXMLparse.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetSkinXMLparse.h"

namespace {

// Reads one value file and says how many values it added: a missing or
// broken file shows as "0 new values" next to the parser's own complaint.
void parseValueFile(const std::string& path) {
    const ScriptDataManager* store = ScriptDataManager::getInterface();
    size_t before = store->valueCount();
    ScriptXMLparse parse(path);
    eng::log("OZGame: %s: %zu new values%s", path.c_str(), store->valueCount() - before,
             parse.parsed() ? "" : " (the file was not read whole)");
}

}  // namespace

OZGame::OZGame() = default;

OZGame::~OZGame() = default;

eng::Node* OZGame::scene() {
    eng::Node* scene = eng::Node::create();
    OZGame* game = create();
    if (game == nullptr) {
        eng::log("OZGame: the main layer could not be built");
        return nullptr;
    }
    scene->addChild(game);
    return scene;
}

OZGame* OZGame::create() {
    auto* game = new OZGame();
    if (!game->init()) {
        game->release();
        return nullptr;
    }
    game->autorelease();
    return game;
}

bool OZGame::init() {
    if (!eng::Node::init()) {
        return false;
    }
    parseWidgetSkin();
    parseScriptValues();
    scheduleUpdate();
    enableTouches();
    // A fresh one: it reads the values parsed just now.
    WindowInfo::Reset();
    WindowInfo::Instance();
    createSceneManager();
    return true;
}

void OZGame::parseWidgetSkin() {
    // Skin properties "BackWinSizeX"/"BackWinSizeY" keep proportions through
    // the window adaptation, which lives here, above the widget layer.
    WidgetManager::Instance()->setWindowSizeHandler([](eng::Node* node, bool formX, int mode) {
        if (const WindowInfo* window = WindowInfo::Existing()) {
            formX ? window->BackWinSizeX(node, mode) : window->BackWinSizeY(node, mode);
        }
    });
    WidgetSkinXMLparse skin;
    if (!skin.parseFile("Script/OZWidgetSkin.xml")) {
        eng::log("OZGame: Script/OZWidgetSkin.xml: %s", skin.error().c_str());
    }
}

void OZGame::parseScriptValues() {
    const std::string folder = "Script/";
    const std::string region = kRegion;
    parseValueFile(folder + region + "/OZScriptValue.xml");
    parseValueFile(folder + region + "/OZScriptValueStr.xml");
    parseValueFile("Script/AllScriptValueStr.xml");
    eng::log("OZGame: UseWidth %d, UseHeight %d, Port %d", ScriptData<int>("UseWidth").Value(),
             ScriptData<int>("UseHeight").Value(), ScriptData<int>("Port").Value());
}

void OZGame::enableTouches() {
    eng::MultiTouchListener* listener = eng::MultiTouchListener::create();
    listener->onTouchesBegan = [this](const auto& touches) { onTouchesBegan(touches); };
    listener->onTouchesMoved = [this](const auto& touches) { onTouchesMoved(touches); };
    listener->onTouchesEnded = [this](const auto& touches) { onTouchesEnded(touches); };
    listener->onTouchesCancelled = [this](const auto& touches) { onTouchesCancelled(touches); };
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
}

void OZGame::createSceneManager() {
    // The scene manager builds every screen below its root, which
    // WindowInfo::changWinSize then stretches onto the window; the game
    // manager it makes builds the table registered here.
    OZGameManager::registerGameTable(OZGameManager::kMahjongKind, [] { return OZMJGameScence::Instance(); });
    m_pScenceManager = std::make_unique<OZScenceManager>(this);
    WindowInfo::Instance()->changWinSize(m_pScenceManager->getRootNode());
}

void OZGame::update(float) {}

void OZGame::onTouchesBegan(const std::vector<const eng::Touch*>&) {}

void OZGame::onTouchesMoved(const std::vector<const eng::Touch*>&) {}

void OZGame::onTouchesEnded(const std::vector<const eng::Touch*>&) {}

void OZGame::onTouchesCancelled(const std::vector<const eng::Touch*>&) {}

void OZGame::setString(const std::string&) {}

void OZGame::ExitGame() {
    eng::Director::instance().end();
}
