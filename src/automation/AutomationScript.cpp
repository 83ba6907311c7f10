/*
 * Turns script text into a list of checked commands, one per line at most. load reads the file and
 * hands it to parse, which splits a line into words, takes the first as the command name and lets
 * parseArguments fill a ScriptCommand. The helpers describe a problem without its place; parse
 * adds file and line, goes on with the next line and collects the problems, so an author sees them
 * together. One bad line is enough for no script to be returned. Widget names are checked for
 * their form only, since whether they exist shows when the script runs.
 */
#include "automation/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;
using Check = ScriptCommand::Check;

// The longest wait or step a script may ask for, in seconds of game time.
constexpr float kLongestSeconds = 3600;

// The quotes are remembered because they change the meaning: 10,20 is a point, while "10,20" in
// quotes is a widget name.
struct Word {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; false with `error` for an unterminated text.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        // Counting '\r' as a blank lets files with Windows line ends through, as parse cuts lines
        // at '\n' only.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // Starts a comment only where a word could begin; a#b stays one word.
        if (line[i] == '#') {
            break;
        }
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size() && !closed) {
                char c = line[i++];
                // Only a quote or another backslash can be escaped; \n in a text stays a backslash
                // and an n.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                } else {
                    word.text += c;
                }
            }
            if (!closed) {
                error = "a text in double quotes is not closed";
                return false;
            }
        } else {
            // A quote inside a bare word is an ordinary character. No blank is needed after a
            // closing quote: "a"b makes two words, a and b.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool parseInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses numbers out of range and leftovers such as 12a, though `value` may have been
    // overwritten by then. Negative numbers pass, so callers test the range.
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseFloat(std::string_view text, float& value) {
    // from_chars for float is missing from some standard libraries we build with.
    std::string copy(text);
    std::istringstream in(copy);
    // With the classic locale 1.5 reads the same on machines whose locale writes a decimal comma.
    in.imbue(std::locale::classic());
    in >> value;
    // peek comes after the stream test because at the end of the text it sets the fail state
    // itself. It is what refuses 1.5x, where reading stops before the x.
    return !copy.empty() && in && in.peek() == EOF && std::isfinite(value);
}

bool parseSeconds(std::string_view text, float& seconds, std::string& error) {
    if (!parseFloat(text, seconds)) {
        error = "'" + std::string(text) + "' is no number of seconds";
        return false;
    }
    // Zero is refused and 3600 is the last value allowed, so "step 0s" is an error.
    if (seconds <= 0 || seconds > kLongestSeconds) {
        error = "a time limit must be more than 0 and at most " + std::to_string(int(kLongestSeconds)) +
                " seconds, not " + std::string(text);
        return false;
    }
    return true;
}

// "X,Y" in design coordinates, or a widget name or path.
bool parseTarget(const Word& word, ScriptTarget& target, std::string& error) {
    const std::string& text = word.text;
    size_t comma = text.find(',');
    // A bare comma commits the word to being a point: 1,2,3 is an error, as 2,3 is no number, and
    // is not tried as a widget.
    if (!word.quoted && comma != std::string::npos) {
        float x = 0, y = 0;
        if (!parseFloat(std::string_view(text).substr(0, comma), x) ||
            !parseFloat(std::string_view(text).substr(comma + 1), y)) {
            error = "'" + text + "' is neither a widget nor a point X,Y";
            return false;
        }
        target.point = {x, y};
        return true;
    }
    if (text.empty() || text.front() == '/' || text.back() == '/' || text.find("//") != std::string::npos) {
        error = "'" + text + "' is no widget name or path (names joined by \"/\")";
        return false;
    }
    target.widget = text;
    return true;
}

bool parseCheck(const std::string& word, bool withChildren, Check& check) {
    static const std::pair<const char*, Check> kChecks[] = {{"visible", Check::Visible},
                                                            {"hidden", Check::Hidden},
                                                            {"text", Check::Text},
                                                            {"children", Check::Children}};
    for (const auto& [name, value] : kChecks) {
        // children counts only for expect; for wait it goes unfound and leads to the usage
        // message.
        if (word == name && (withChildren || value != Check::Children)) {
            check = value;
            return true;
        }
    }
    return false;
}

bool parseKey(const std::string& word, eng::KeyCode& key) {
    static const std::pair<const char*, eng::KeyCode> kKeys[] = {
        {"back", eng::KeyCode::Back},     {"menu", eng::KeyCode::Menu},
        {"enter", eng::KeyCode::Enter},   {"backspace", eng::KeyCode::Backspace},
        {"delete", eng::KeyCode::Delete}, {"tab", eng::KeyCode::Tab},
        {"left", eng::KeyCode::Left},     {"right", eng::KeyCode::Right},
        {"up", eng::KeyCode::Up},         {"down", eng::KeyCode::Down},
        {"home", eng::KeyCode::Home},     {"end", eng::KeyCode::End}};
    for (const auto& [name, value] : kKeys) {
        if (word == name) {
            key = value;
            return true;
        }
    }
    return false;
}

// Wait and expect: CHECK WIDGET [TEXT|N] and, for wait, an optional limit.
bool parseCondition(const std::vector<Word>& args, bool isWait, ScriptCommand& command, std::string& error) {
    const char* usage = isWait
                            ? "wait visible|hidden WIDGET [SECONDS], wait text WIDGET \"TEXT\" [SECONDS] or "
                              "wait closed [SECONDS]"
                            : "expect visible|hidden WIDGET, expect text WIDGET \"TEXT\" or "
                              "expect children WIDGET N";
    if (args.size() < 2 || !parseCheck(args[0].text, !isWait, command.check)) {
        error = std::string("use ") + usage;
        return false;
    }
    if (!parseTarget(args[1], command.target, error)) {
        return false;
    }
    if (command.target.isPoint()) {
        error = "'" + args[1].text + "' is a point; " + (isWait ? "wait" : "expect") + " needs a widget";
        return false;
    }
    // The index just past the condition: 2 for visible and hidden, 3 when a text or count follows
    // the widget.
    size_t next = 2;
    if (command.check == Check::Text || command.check == Check::Children) {
        if (args.size() < 3) {
            error = std::string("use ") + usage;
            return false;
        }
        if (command.check == Check::Children &&
            (!parseInt(args[2].text, command.count) || command.count < 0)) {
            error = "'" + args[2].text + "' is no count of children";
            return false;
        }
        command.text = args[2].text;
        next = 3;
    }
    command.seconds = ScriptCommand::kDefaultWaitSeconds;
    // One word beyond the condition is the limit. In wait text box "Hi" 5 there are 4 arguments
    // and `next` is 3, so the 5 becomes the seconds. For expect the same word falls through to the
    // usage error.
    if (isWait && args.size() == next + 1) {
        return parseSeconds(args[next].text, command.seconds, error);
    }
    if (args.size() != next) {
        error = std::string("use ") + usage;
        return false;
    }
    return true;
}

// Fills the command step by step, so after false it may be half set, and parse throws it away. A
// false return has to come with `error` set: parse takes an empty one to mean a line that starts
// with a quoted text.
bool parseArguments(const std::string& name, const std::vector<Word>& args, ScriptCommand& command,
                    std::string& error) {
    auto exactly = [&](size_t n, const char* usage) {
        if (args.size() != n) {
            error = std::string("use ") + usage;
            return false;
        }
        return true;
    };
    // Has to come before the general wait, because closed takes no widget and parseCheck does not
    // know the word.
    if (name == "wait" && !args.empty() && args[0].text == "closed" && !args[0].quoted) {
        command.kind = Kind::WaitClosed;
        command.seconds = ScriptCommand::kDefaultWaitSeconds;
        if (args.size() > 2) {
            error = "use wait closed [SECONDS]";
            return false;
        }
        return args.size() == 1 || parseSeconds(args[1].text, command.seconds, error);
    }
    if (name == "wait" || name == "expect") {
        command.kind = name == "wait" ? Kind::Wait : Kind::Expect;
        return parseCondition(args, name == "wait", command, error);
    }
    if (name == "tap" || name == "press") {
        command.kind = name == "tap" ? Kind::Tap : Kind::Press;
        command.hasTarget = true;
        return exactly(1, name == "tap" ? "tap WIDGET|X,Y" : "press WIDGET|X,Y") &&
               parseTarget(args[0], command.target, error);
    }
    if (name == "release") {
        command.kind = Kind::Release;
        if (args.size() > 1) {
            error = "use release [WIDGET|X,Y]";
            return false;
        }
        command.hasTarget = args.size() == 1;
        return !command.hasTarget || parseTarget(args[0], command.target, error);
    }
    if (name == "drag") {
        command.kind = Kind::Drag;
        command.hasTarget = true;
        command.count = ScriptCommand::kDefaultDragFrames;
        if (args.size() < 2 || args.size() > 3) {
            error = "use drag WIDGET|X,Y WIDGET|X,Y [FRAMES]";
            return false;
        }
        // The driver divides by this count, so 0 must not get through.
        if (args.size() == 3 && (!parseInt(args[2].text, command.count) || command.count < 1)) {
            error = "'" + args[2].text + "' is no number of frames (1 or more)";
            return false;
        }
        return parseTarget(args[0], command.target, error) && parseTarget(args[1], command.to, error);
    }
    if (name == "type") {
        command.kind = Kind::Type;
        if (!exactly(1, "type \"TEXT\"")) {
            return false;
        }
        command.text = args[0].text;
        return true;
    }
    if (name == "key") {
        command.kind = Kind::Key;
        if (!exactly(1, "key back|menu|enter|backspace|delete|tab|left|right|up|down|home|end")) {
            return false;
        }
        if (!parseKey(args[0].text, command.key)) {
            error = "unknown key '" + args[0].text + "'";
            return false;
        }
        return true;
    }
    if (name == "step") {
        command.kind = Kind::Step;
        if (!exactly(1, "step FRAMES or step SECONDSs (\"step 30\", \"step 1.5s\")")) {
            return false;
        }
        const std::string& amount = args[0].text;
        // The last letter decides: 1.5s loses its s and sets `seconds`, 30 sets `count`. The
        // driver takes a count above 0 for frames, so a frame step has to be at least 1 and a step
        // in seconds leaves `count` alone.
        if (!amount.empty() && amount.back() == 's') {
            return parseSeconds(std::string_view(amount).substr(0, amount.size() - 1), command.seconds,
                                error);
        }
        // The upper bound is 3600 * 60 = 216000 frames, an hour at 60 frames a second.
        if (!parseInt(amount, command.count) || command.count < 1 || command.count > kLongestSeconds * 60) {
            error = "'" + amount + "' is no number of frames (1 or more) nor of seconds (\"1.5s\")";
            return false;
        }
        return true;
    }
    if (name == "background" || name == "foreground") {
        command.kind = name == "background" ? Kind::Background : Kind::Foreground;
        return exactly(0, name == "background" ? "background (no arguments)" : "foreground (no arguments)");
    }
    if (name == "screenshot") {
        command.kind = Kind::Screenshot;
        if (!exactly(1, "screenshot PATH")) {
            return false;
        }
        command.text = args[0].text;
        return true;
    }
    if (name == "log") {
        command.kind = Kind::Log;
        for (const Word& word : args) {
            // Bare words are joined by single spaces whatever stood between them; a quoted text
            // keeps its own.
            command.text += (command.text.empty() ? "" : " ") + word.text;
        }
        return true;
    }
    if (name == "quit") {
        command.kind = Kind::Quit;
        if (args.size() > 1) {
            error = "use quit [STATUS]";
            return false;
        }
        if (args.size() == 1 &&
            (!parseInt(args[0].text, command.count) || command.count < 0 || command.count > 255)) {
            error = "'" + args[0].text + "' is no exit status (0 to 255)";
            return false;
        }
        return true;
    }
    error = "unknown command '" + name + "'";
    return false;
}

}  // namespace

std::string ScriptTarget::describe() const {
    if (!isPoint()) {
        return widget;
    }
    std::ostringstream out;
    out << point.x << "," << point.y;
    return out.str();
}

std::optional<AutomationScript> AutomationScript::load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot read the script";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(file, text.str(), error);
}

std::optional<AutomationScript> AutomationScript::parse(const std::string& file, std::string_view text,
                                                        std::string& error) {
    AutomationScript script;
    script.m_file = file;
    // This string also collects the problems, and a leftover from the caller would make a good
    // script fail at the test below.
    error.clear();
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;
        std::vector<Word> words;
        std::string problem;
        // Blank lines and comment lines give no words and no problem, so they are skipped yet
        // still counted for the line numbers.
        if (splitWords(line, words, problem) && !words.empty()) {
            ScriptCommand command;
            command.line = lineNumber;
            // There is at least one word, so both searches find something. The source keeps the
            // line as written, a trailing comment included, for the driver's log and report.
            size_t first = line.find_first_not_of(" \t");
            size_t last = line.find_last_not_of(" \t\r");
            command.source = std::string(line.substr(first, last - first + 1));
            std::vector<Word> args(words.begin() + 1, words.end());
            if (words[0].quoted || !parseArguments(words[0].text, args, command, problem)) {
                // Empty only when parseArguments was not called, that is for a quoted first word.
                if (problem.empty()) {
                    problem = "a line starts with a command, not a text";
                }
            } else {
                script.m_commands.push_back(std::move(command));
            }
        }
        if (!problem.empty()) {
            error += file + ":" + std::to_string(lineNumber) + ": " + problem + "\n";
        }
    }
    if (!error.empty()) {
        error.pop_back();
        return std::nullopt;
    }
    // The driver would run an empty script straight to its end with status 0, so a file of
    // comments alone is refused here.
    if (script.m_commands.empty()) {
        error = file + ": the script has no commands";
        return std::nullopt;
    }
    return script;
}
