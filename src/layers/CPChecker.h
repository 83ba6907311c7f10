#pragma once

#include "engine/core/Node.h"

#include <string>

namespace eng {
class Button;
class Sprite;
class Text;
}  // namespace eng

// The modal waiting overlay: while a request is outstanding it swallows
// every touch on the screens below (a transparent full-screen button), turns
// a 12-step spinner and shows one line of text, until the requester stops it
// or its time-out runs out. The spinner's visibility is the running state.
// A start while running only changes the text; the time-out is not extended.
// The scene manager adds the one instance above every screen (z-order 100).
// Main thread only.
class CPChecker final : public eng::Node {
public:
    static constexpr float kDefaultSeconds = 6.0f;
    static constexpr const char* kSpinnerPicture = "NewUI/NewUI/public/label_wait.png";
    static constexpr const char* kBlockerPicture = "NewUI/NewUI/public/FullEmpty.png";

    // The hidden overlay; null when its pictures cannot be loaded.
    static CPChecker* create();

    void start(float seconds, const std::string& text);
    void start(const std::string& text);
    void start(float seconds);
    void start();
    // Clears the text; when running, cancels the time-out and hides the overlay.
    void stop();
    // The time-out: the same as stop(); the requester is not told.
    void endCheck(float dt);

    bool isChecking() const;
    // Whether the overlay takes the touches of the screens below.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;

    eng::Sprite* spinner() const { return m_pSpinner; }
    eng::Text* label() const { return m_pLabel; }

    void onEnter() override;
    void onExit() override;

private:
    CPChecker() = default;
    bool init() override;
    void runSpinner();

    eng::Button* m_pBlocker = nullptr;  // child
    eng::Sprite* m_pSpinner = nullptr;  // child
    eng::Text* m_pLabel = nullptr;      // child
};
