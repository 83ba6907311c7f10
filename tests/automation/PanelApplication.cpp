/*
 * Loads a panel layout, adds two text widgets and attaches listeners that turn input into shown
 * text or recorded entries. The callbacks find widgets by name through m_root when they run, so
 * the layout has to be loaded before any of them is attached. They also capture this, so the
 * application must outlive the scene and the keyboard listener. Shown changes to status, clock and
 * lifecycle go through setText.
 */
#include "PanelApplication.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/KeyboardListener.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"

bool PanelApplication::didFinishLaunching() {
    m_root = eng::LayoutLoader::loadFile(MAHJONG_SOURCE_DIR "/tests/data/automation/panel.json");
    if (m_root == nullptr) {
        return false;
    }
    eng::Director& director = eng::Director::instance();
    eng::Node* scene = eng::Node::create();
    scene->setContentSize(director.getDesignSize());
    scene->addChild(m_root);
    for (const char* name : {"clock", "lifecycle"}) {
        eng::Text* text = eng::Text::create("", "", 20);
        text->setName(name);
        // The first letter decides the height: "clock" sits at y 20 and "lifecycle" at y 50, so
        // they do not share a position.
        text->setPosition({20, name[0] == 'c' ? 20.0f : 50.0f});
        m_root->addChild(text);
    }
    eng::findWidgetByName(m_root, "btn_1")->addClickEventListener([this](eng::Widget*) {
        setText("status", "btn_1 pressed");
    });
    eng::findWidgetByName(m_root, "btn_hide")->addClickEventListener([this](eng::Widget*) {
        m_root->scheduleOnce(
            [this](float) { eng::findWidgetByName(m_root, "JoinRoomPlane")->setVisible(false); }, "hide",
            0.5f);
    });
    eng::findWidgetByName(m_root, "pad")
        ->addTouchEventListener([this](eng::Widget*, eng::Widget::TouchEventType type) {
            // Indexed by the value of the event type, so the order here must follow the enum's.
            static const char* const kPhases[] = {"began", "moved", "ended", "canceled"};
            padPhases.push_back(kPhases[static_cast<int>(type)]);
        });
    // The count goes up before it is shown, so the clock reads "1" after the first call.
    m_root->schedule([this](float) { setText("clock", std::to_string(++m_frames)); }, "clock");
    eng::KeyboardListener* keyboard = eng::KeyboardListener::create();
    keyboard->onKeyPressed = [this](eng::KeyCode key) {
        keys.push_back(key == eng::KeyCode::Back ? "back" : "other");
        if (key == eng::KeyCode::Menu) {
            eng::Director::instance().end();
        }
    };
    director.getEventDispatcher().addListener(keyboard, 1);
    director.runScene(scene);
    return true;
}

void PanelApplication::didEnterBackground() {
    setText("lifecycle", "background");
    eng::Application::didEnterBackground();
}

void PanelApplication::willEnterForeground() {
    setText("lifecycle", "foreground");
    eng::Application::willEnterForeground();
}

void PanelApplication::setText(const char* name, const std::string& text) {
    // A name that is not found or belongs to another kind of widget gives null here, and the call
    // does nothing.
    if (auto* widget = dynamic_cast<eng::Text*>(eng::findWidgetByName(m_root, name))) {
        widget->setString(text);
    }
}
