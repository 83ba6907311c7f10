#pragma once

#include "automation/AutomationScript.h"
#include "engine/core/Geometry.h"
#include "engine/platform/FrameDriver.h"

#include <chrono>
#include <string>

// Runs an automation script against the live client, between the frames of
// whichever host runs it (headless: frames of 1/60 s; a window: real time).
// Touches, keys and text go to the host as a player's input would, so they
// reach widgets through the engine's event dispatcher; the scene steps
// through the same frame loop. Waits count game time (the frames' lengths)
// and end at their limit; the whole run ends at its own limit, counted in
// game time and in wall time alike. A failing line is reported with the
// file and line, what was expected, what was found, the widgets shown and a
// screenshot; the run then ends with status 1.
class AutomationDriver final : public eng::FrameDriver {
public:
    struct Options {
        float runLimitSeconds = 120;
        // Where relative screenshot paths and the failure screenshot go; empty: the current folder.
        std::string outputDir;
    };

    AutomationDriver(AutomationScript script, Options options);

    bool beforeFrame(eng::Host& host, float dt) override;
    int status() const override { return m_status; }
    void endedEarly() override;

    // The failure report, empty while nothing failed.
    const std::string& failure() const { return m_failure; }
    // Where the failure screenshot was written; empty when none was.
    const std::string& failureScreenshot() const { return m_failureShot; }

private:
    enum class Outcome { Done, Pending, Failed };
    enum class Capture { None, Waiting, Written, Refused };

    Outcome run(const ScriptCommand& command, eng::Host& host);
    Outcome waitOrExpect(const ScriptCommand& command);
    Outcome touch(const ScriptCommand& command, eng::Host& host);
    Outcome drag(const ScriptCommand& command, eng::Host& host);
    Outcome screenshot(const ScriptCommand& command, eng::Host& host);
    // Whether the condition holds now; `found` says what is there instead.
    bool holds(const ScriptCommand& command, std::string& found) const;
    std::string expectation(const ScriptCommand& command) const;
    // The point a target means now; false with `found` when its widget is missing or hidden.
    bool locate(const ScriptTarget& target, eng::Vec2& point, std::string& found) const;
    void sendTouch(eng::Host& host, int phase, eng::Vec2 point);
    void requestCapture(eng::Host& host, const std::string& path);
    std::string outputPath(const std::string& path) const;

    Outcome fail(std::string expected, std::string found);
    // Reports the failure once its screenshot had its frame.
    void report();

    AutomationScript m_script;
    Options m_options;
    size_t m_index = 0;
    int m_phase = 0;      // frames the current command has run
    float m_elapsed = 0;  // game seconds the current command has run
    double m_clock = 0;   // game seconds since the script started
    std::chrono::steady_clock::time_point m_wallStart;
    bool m_started = false;  // the first frame was seen
    bool m_touchDown = false;
    eng::Vec2 m_touchAt;
    eng::Vec2 m_dragFrom, m_dragTo;
    Capture m_capture = Capture::None;
    std::string m_capturePath;
    bool m_failing = false;  // a failure waits for its screenshot
    bool m_done = false;
    std::string m_expected, m_found;
    std::string m_failure, m_failureShot;
    int m_status = 1;
};
