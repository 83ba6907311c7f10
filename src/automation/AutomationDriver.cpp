/*
 * Works through a parsed script between frames. A call of beforeFrame runs commands one after
 * another until one answers Pending, meaning that it needs a frame to pass; m_phase and m_elapsed
 * then tell that command where to go on, and return to 0 for the next one. A failure takes two
 * calls: fail only records it and a picture of the next frame is requested, then the following
 * call writes the report and ends the run. When the main loop stops first, endedEarly settles the
 * result at once.
 */
#include "automation/AutomationDriver.h"

#include "automation/WidgetQuery.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Host.h"
#include "engine/platform/HostEvent.h"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;
using Check = ScriptCommand::Check;

// The driver's finger; the mouse of a window is touch 0.
constexpr int kTouchId = 1;
// How long a screenshot may wait for its frame, in game seconds.
constexpr float kCaptureSeconds = 10;
// The failure report lists at most this many widgets.
constexpr size_t kMaxTreeLines = 300;

eng::Node* scene() {
    return eng::Director::instance().getRunningScene();
}

std::string seconds(float value) {
    std::ostringstream out;
    out << value << " s";
    return out.str();
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

eng::HostEvent event(eng::HostEvent::Kind kind) {
    eng::HostEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

AutomationDriver::AutomationDriver(AutomationScript script, Options options)
    : m_script(std::move(script)), m_options(std::move(options)) {}

bool AutomationDriver::beforeFrame(eng::Host& host, float dt) {
    if (!m_started) {
        m_started = true;
        m_wallStart = std::chrono::steady_clock::now();
        eng::log("Script: running %s", m_script.file().c_str());
    }
    // The failure was recorded in an earlier call, and the frame since then was the chance to draw
    // its screenshot.
    if (m_failing) {
        report();
        return false;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    // Either clock can end the run. Game time grows only with frames that a command waited for, so
    // the wall clock is what catches frames that take far longer than their dt.
    if (m_clock > m_options.runLimitSeconds || wall > m_options.runLimitSeconds) {
        fail("the whole script to finish within " + seconds(m_options.runLimitSeconds),
             "still running after " + seconds(m_options.runLimitSeconds));
        requestCapture(host, m_failureShot);
        return true;
    }
    const std::vector<ScriptCommand>& commands = m_script.commands();
    // Commands that finish at once share a frame: three expect lines and the wait after them are
    // all tried in this one call.
    while (m_index < commands.size()) {
        const ScriptCommand& command = commands[m_index];
        if (m_phase == 0 && m_elapsed == 0) {
            eng::log("Script: %s:%d: %s", m_script.file().c_str(), command.line, command.source.c_str());
        }
        Outcome outcome = run(command, host);
        if (outcome == Outcome::Pending) {
            // Counted after the run, so a command sees phase 0 and 0 s on its first run, then
            // phase 1 and the first dt on its second.
            ++m_phase;
            m_elapsed += dt;
            m_clock += dt;
            return true;
        }
        if (outcome == Outcome::Failed) {
            requestCapture(host, m_failureShot);
            return true;
        }
        if (m_done) {
            return false;
        }
        ++m_index;
        m_phase = 0;
        m_elapsed = 0;
    }
    eng::log("Script: %s ran to its end", m_script.file().c_str());
    m_status = 0;
    m_done = true;
    return false;
}

void AutomationDriver::endedEarly() {
    // An end after the script finished changes nothing, and a failure still waiting for its
    // picture is reported with whatever capture has arrived.
    if (m_done || m_failing) {
        if (m_failing) {
            report();
        }
        return;
    }
    const std::vector<ScriptCommand>& commands = m_script.commands();
    // The sole place where wait closed succeeds: run can only keep it pending or fail it.
    if (m_index < commands.size() && commands[m_index].kind == Kind::WaitClosed) {
        eng::log("Script: the window was closed, as %s waited for", m_script.file().c_str());
        m_status = 0;
        m_done = true;
        return;
    }
    fail("the script to run to its end",
         "the client ended its main loop (the window was closed or the "
         "application quit)");
    // No frame follows, so the path that fail picked is dropped; failureScreenshot must not name a
    // file that was never requested.
    m_failureShot.clear();
    report();
}

AutomationDriver::Outcome AutomationDriver::run(const ScriptCommand& command, eng::Host& host) {
    eng::EventDispatcher& dispatcher = eng::Director::instance().getEventDispatcher();
    switch (command.kind) {
        case Kind::Wait:
        case Kind::Expect:
            return waitOrExpect(command);
        case Kind::WaitClosed:
            if (m_elapsed >= command.seconds) {
                return fail("the window closed within " + seconds(command.seconds), "it is still open");
            }
            return Outcome::Pending;
        case Kind::Tap:
        case Kind::Press:
        case Kind::Release:
            return touch(command, host);
        case Kind::Drag:
            return drag(command, host);
        case Kind::Type: {
            if (!dispatcher.isTextInputWanted()) {
                return fail("an edit box taking text (tap one first)", "no edit box is being edited");
            }
            eng::HostEvent text = event(eng::HostEvent::Kind::Text);
            text.text = command.text;
            host.send(text);
            return Outcome::Done;
        }
        case Kind::Key: {
            eng::HostEvent key = event(eng::HostEvent::Kind::KeyPressed);
            key.key = command.key;
            host.send(key);
            key.kind = eng::HostEvent::Kind::KeyReleased;
            host.send(key);
            return Outcome::Done;
        }
        case Kind::Step:
            // A positive count means frames, otherwise the length is in seconds. With "step 3"
            // phases 0, 1 and 2 are pending and phase 3 is done, so three frames pass.
            if (command.count > 0) {
                return m_phase < command.count ? Outcome::Pending : Outcome::Done;
            }
            // Frame lengths add up with rounding; a part of a frame left is no frame to run.
            return command.seconds - m_elapsed > 1e-4f ? Outcome::Pending : Outcome::Done;
        case Kind::Background:
            host.send(event(eng::HostEvent::Kind::Background));
            return Outcome::Done;
        case Kind::Foreground:
            host.send(event(eng::HostEvent::Kind::Foreground));
            return Outcome::Done;
        case Kind::Screenshot:
            return screenshot(command, host);
        case Kind::Log:
            eng::log("Script: %s", command.text.c_str());
            return Outcome::Done;
        case Kind::Quit:
            eng::log("Script: quits with status %d", command.count);
            m_status = command.count;
            m_done = true;
            return Outcome::Done;
    }
    return Outcome::Done;
}

AutomationDriver::Outcome AutomationDriver::waitOrExpect(const ScriptCommand& command) {
    std::string found;
    // Tested before the limit, so a condition that comes true just as the time runs out still
    // passes. Expect gets this one try.
    if (holds(command, found)) {
        return Outcome::Done;
    }
    if (command.kind == Kind::Expect || m_elapsed >= command.seconds) {
        return fail(expectation(command), found);
    }
    return Outcome::Pending;
}

bool AutomationDriver::holds(const ScriptCommand& command, std::string& found) const {
    const std::string& name = command.target.widget;
    // A widget that is not in the scene fails all checks, hidden included, so a misspelt name
    // cannot pass as hidden.
    eng::Node* node = WidgetQuery::find(scene(), name);
    if (node == nullptr) {
        found = "no widget named " + inQuotes(name) + " in the scene";
        return false;
    }
    bool shown = node->isVisibleInTree();
    switch (command.check) {
        case Check::Visible:
            // `found` is filled before the verdict, even when the check holds; it means something
            // only after false.
            found = name + " is hidden";
            return shown;
        case Check::Hidden:
            found = name + " is shown";
            return !shown;
        case Check::Text: {
            std::optional<std::string> text = WidgetQuery::textOf(node);
            if (!text) {
                found = name + " shows no text";
                return false;
            }
            found = name + " shows " + inQuotes(*text);
            // Wait looks for a part and expect for the whole: a widget showing "Score 10"
            // satisfies a wait for "Score" but not an expect of it. expectation words the two the
            // same way and has to change along with this.
            return command.kind == Kind::Wait ? text->find(command.text) != std::string::npos
                                              : *text == command.text;
        }
        case Check::Children: {
            int count = WidgetQuery::visibleChildren(node);
            found = name + " has " + std::to_string(count) + " visible children";
            return count == command.count;
        }
    }
    return false;
}

std::string AutomationDriver::expectation(const ScriptCommand& command) const {
    const std::string& name = command.target.widget;
    std::string what;
    switch (command.check) {
        case Check::Visible:
            what = name + " shown";
            break;
        case Check::Hidden:
            what = name + " hidden";
            break;
        case Check::Text:
            what = command.kind == Kind::Wait
                       ? name + " showing a text that contains " + inQuotes(command.text)
                       : name + " showing " + inQuotes(command.text);
            break;
        case Check::Children:
            what = name + " with " + std::to_string(command.count) + " visible children";
            break;
    }
    return command.kind == Kind::Wait ? what + " within " + seconds(command.seconds) : what;
}

bool AutomationDriver::locate(const ScriptTarget& target, eng::Vec2& point, std::string& found) const {
    if (target.isPoint()) {
        point = target.point;
        return true;
    }
    eng::Node* node = WidgetQuery::find(scene(), target.widget);
    if (node == nullptr) {
        found = "no widget named " + inQuotes(target.widget) + " in the scene";
        return false;
    }
    if (!node->isVisibleInTree()) {
        found = target.widget + " is hidden";
        return false;
    }
    eng::Rect box = node->getWorldBoundingBox();
    // Aims at the centre of the widget's box at this moment: minX 100 and width 40 give x = 120.
    point = {box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    return true;
}

void AutomationDriver::sendTouch(eng::Host& host, int phase, eng::Vec2 point) {
    // Indexed by `phase`, so the order must match the kBegan, kMoved, kEnded enums in touch and
    // drag.
    static const eng::HostEvent::Kind kPhases[] = {
        eng::HostEvent::Kind::TouchBegan, eng::HostEvent::Kind::TouchMoved, eng::HostEvent::Kind::TouchEnded};
    eng::HostEvent touch = event(kPhases[phase]);
    touch.touchId = kTouchId;
    touch.point = point;
    host.send(touch);
    m_touchAt = point;
    m_touchDown = phase != 2;
}

AutomationDriver::Outcome AutomationDriver::touch(const ScriptCommand& command, eng::Host& host) {
    enum { kBegan, kMoved, kEnded };
    // The second frame of a tap. It must come before the held-touch test below, which would
    // otherwise take the tap's own touch for a forgotten press. The stored point is reused, so the
    // touch is ended even if the widget has moved or gone.
    if (command.kind == Kind::Tap && m_phase == 1) {
        sendTouch(host, kEnded, m_touchAt);
        return Outcome::Done;
    }
    if (command.kind == Kind::Release && !m_touchDown) {
        return fail("a touch held by press", "no touch is held");
    }
    if (command.kind != Kind::Release && m_touchDown) {
        return fail("no touch held (release the pressed one first)", "a touch is held since a press");
    }
    eng::Vec2 point = m_touchAt;
    std::string found;
    if (command.hasTarget && !locate(command.target, point, found)) {
        return fail(command.target.describe() + " shown, to touch", found);
    }
    if (command.kind == Kind::Release) {
        // Lifting elsewhere needs a move first, so that the widgets see the finger arrive: press
        // at 10,10 and release at 50,50 sends a move to 50,50 and then the end.
        if (point != m_touchAt) {
            sendTouch(host, kMoved, point);
        }
        sendTouch(host, kEnded, point);
        return Outcome::Done;
    }
    sendTouch(host, kBegan, point);
    // A tap stays down for one frame and lifts in the next call; a press stays down until a
    // release line.
    return command.kind == Kind::Tap ? Outcome::Pending : Outcome::Done;
}

AutomationDriver::Outcome AutomationDriver::drag(const ScriptCommand& command, eng::Host& host) {
    enum { kBegan, kMoved, kEnded };
    if (m_phase == 0) {
        if (m_touchDown) {
            return fail("no touch held (release the pressed one first)", "a touch is held since a press");
        }
        std::string found;
        // Both ends are fixed now, so widgets that move during the drag do not bend its path.
        if (!locate(command.target, m_dragFrom, found) || !locate(command.to, m_dragTo, found)) {
            return fail("both ends of the drag shown", found);
        }
        sendTouch(host, kBegan, m_dragFrom);
        return Outcome::Pending;
    }
    // With a count of 4 the phases 1 to 4 give 0.25, 0.5, 0.75 and 1, one move a frame, and the
    // last move is followed by the end in the same call. The parser refuses a given count below 1,
    // which would break this division.
    float part = static_cast<float>(m_phase) / static_cast<float>(command.count);
    sendTouch(host, kMoved, m_dragFrom + (m_dragTo - m_dragFrom) * part);
    if (m_phase < command.count) {
        return Outcome::Pending;
    }
    sendTouch(host, kEnded, m_dragTo);
    return Outcome::Done;
}

AutomationDriver::Outcome AutomationDriver::screenshot(const ScriptCommand& command, eng::Host& host) {
    if (m_phase == 0) {
        requestCapture(host, outputPath(command.text));
        return m_capture == Capture::Refused
                   ? fail("a screenshot written to " + m_capturePath, "it was refused")
                   : Outcome::Pending;
    }
    switch (m_capture) {
        case Capture::Written:
            return Outcome::Done;
        case Capture::Refused:
            return fail("a screenshot written to " + m_capturePath, "it could not be written");
        default:
            break;
    }
    if (m_elapsed >= kCaptureSeconds) {
        return fail(
            "a frame drawn for the screenshot " + m_capturePath + " within " + seconds(kCaptureSeconds),
            host.isInBackground() ? "nothing is drawn in the background" : "no frame was drawn");
    }
    return Outcome::Pending;
}

void AutomationDriver::requestCapture(eng::Host& host, const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // Must be set before captureScreen, which may call back at once; set afterwards, it would wipe
    // out the answer.
    m_capture = Capture::Waiting;
    m_capturePath = path;
    // The callback keeps a plain pointer to this driver, so the driver has to outlive a capture
    // that is still waiting.
    host.captureScreen(
        path, [this](bool ok, const std::string&) { m_capture = ok ? Capture::Written : Capture::Refused; });
}

std::string AutomationDriver::outputPath(const std::string& path) const {
    std::filesystem::path full(path);
    if (full.is_relative()) {
        std::error_code error;
        std::filesystem::path base = m_options.outputDir.empty() ? std::filesystem::current_path(error)
                                                                 : std::filesystem::path(m_options.outputDir);
        // The output folder may be relative itself, which is why the result is made absolute
        // afterwards: "out" and "a/../b.png" end as out/b.png below the current folder.
        full = base / full;
    }
    return std::filesystem::absolute(full).lexically_normal().string();
}

AutomationDriver::Outcome AutomationDriver::fail(std::string expected, std::string found) {
    m_expected = std::move(expected);
    m_found = std::move(found);
    // Only marks the failure. m_index stays on the failing command, from which report takes the
    // line to print.
    m_failing = true;
    m_status = 1;
    const std::vector<ScriptCommand>& commands = m_script.commands();
    int line = m_index < commands.size() ? commands[m_index].line : 0;
    std::string stem = std::filesystem::path(m_script.file()).stem().string();
    m_failureShot = outputPath(stem + ".line" + std::to_string(line) + ".failed.png");
    return Outcome::Failed;
}

void AutomationDriver::report() {
    m_failing = false;
    m_done = true;
    const std::vector<ScriptCommand>& commands = m_script.commands();
    std::ostringstream out;
    if (m_index < commands.size()) {
        const ScriptCommand& command = commands[m_index];
        out << m_script.file() << ":" << command.line << ": " << command.source << "\n";
    } else {
        out << m_script.file() << ": after its last line\n";
    }
    out << "  expected: " << m_expected << "\n";
    out << "  found: " << m_found << "\n";
    out << "  widgets shown:\n";
    std::vector<std::string> tree = WidgetQuery::visibleTree(scene());
    for (size_t i = 0; i < tree.size() && i < kMaxTreeLines; ++i) {
        out << "    " << tree[i] << "\n";
    }
    if (tree.size() > kMaxTreeLines) {
        out << "    ... and " << tree.size() - kMaxTreeLines << " more\n";
    }
    // Anything but Written, such as a capture still waiting, clears the path, so failureScreenshot
    // names only a picture the host reported as written.
    if (!m_failureShot.empty() && m_capture == Capture::Written && m_capturePath == m_failureShot) {
        out << "  screenshot: " << m_failureShot;
    } else {
        m_failureShot.clear();
        out << "  screenshot: none (no frame was drawn)";
    }
    m_failure = out.str();
    std::istringstream lines(m_failure);
    for (std::string line; std::getline(lines, line);) {
        eng::log("Script failed: %s", line.c_str());
    }
}
