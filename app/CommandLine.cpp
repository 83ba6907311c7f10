/*
 * Turns the argument list into a CommandLine in one pass from left to right, then checks which
 * options go together. Flags are handled first; the other known options take the argument after
 * them, which is either parsed as a number or stored as text through a table of member pointers.
 * The first problem found fills the error text and ends the parse without a result. The
 * combination rules run only after the whole list is read, so the order in which options are given
 * does not matter to them.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace {

// Accepts only text that is a number to its last character: "60" passes, while "60x" stops before
// the end, "0" is below 1 and a value too large for an int sets ec. `frames` is written only on
// success.
bool parseFrames(const std::string& text, int& frames) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) {
        return false;
    }
    frames = value;
    return true;
}

bool parseSeconds(const std::string& text, float& seconds) {
    float value = 0;
    size_t used = 0;
    try {
        // stof throws both for text that holds no number and for one out of a float's range;
        // `used` tells how many characters it read, so "5s" gives 1 of 2 and is refused below.
        value = std::stof(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // Written as !(value > 0) rather than value <= 0 because stof also reads "nan", for which
    // every comparison is false. The upper bound of 86400 seconds, one day, turns away "inf" too.
    if (used != text.size() || !(value > 0) || value > 86400) {
        return false;
    }
    seconds = value;
    return true;
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine options;
    struct TextOption {
        const char* name;
        std::string CommandLine::*field;
    };
    // Options whose value is stored unchanged. A new one needs just a row here, since both the
    // check for a value and the assignment below walk this table.
    static const TextOption kTextOptions[] = {
        {"--screenshot", &CommandLine::screenshot}, {"--assets", &CommandLine::assetsDir},
        {"--data-dir", &CommandLine::dataDir},      {"--config", &CommandLine::configFile},
        {"--preview", &CommandLine::preview},       {"--script", &CommandLine::script},
        {"--player", &CommandLine::player},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad option behind it is still reported as an
            // error.
            options.help = true;
            continue;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--test-scene") {
            options.testScene = true;
            continue;
        }
        // Whether the option is known is settled before its value is looked for, so a misspelt
        // last option is called unknown and not short of a value.
        bool needsValue = arg == "--frames" || arg == "--script-limit";
        for (const TextOption& option : kTextOptions) {
            needsValue = needsValue || arg == option.name;
        }
        if (!needsValue) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        // An empty value counts as missing, because an empty field stands for an option that was
        // not given.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = "option " + arg + " needs a value";
            return std::nullopt;
        }
        // Moves the index on to the value, so the loop does not read it as an option next. The
        // value is taken whatever it looks like, even with leading dashes.
        const std::string& value = args[++i];
        if (arg == "--frames") {
            if (!parseFrames(value, options.frames)) {
                error = "--frames needs a whole number of at least 1, not '" + value + "'";
                return std::nullopt;
            }
            continue;
        }
        if (arg == "--script-limit") {
            if (!parseSeconds(value, options.scriptLimit)) {
                error = "--script-limit needs a number of seconds above 0, not '" + value + "'";
                return std::nullopt;
            }
            continue;
        }
        for (const TextOption& option : kTextOptions) {
            if (arg == option.name) {
                // When an option is repeated, the last value replaces the earlier ones.
                options.*option.field = value;
            }
        }
    }
    if (!options.script.empty() && (options.frames != 0 || !options.screenshot.empty())) {
        error =
            "--script ends the run itself and writes its own screenshots; leave out --frames and "
            "--screenshot";
        return std::nullopt;
    }
    // A script decides itself what it captures, and may show the layout in a window.
    if (!options.preview.empty() && options.script.empty()) {
        if (options.screenshot.empty()) {
            error = "--preview needs --screenshot PATH (the picture of the layout) or --script FILE";
            return std::nullopt;
        }
        options.headless = true;
    }
    // Checked after --preview has switched to headless, so a preview with a screenshot passes
    // without --frames. A window with 0 frames runs until it is closed and so has no set last
    // frame, whereas main gives a headless run a default count.
    if (!options.screenshot.empty() && !options.headless && options.frames == 0) {
        error = "--screenshot in a window needs --frames N (the frame to capture)";
        return std::nullopt;
    }
    return options;
}

const char* CommandLine::usage() {
    return "Usage: mahjong [options]\n"
           "\n"
           "The mahjong client. Opens a window; with --headless it runs without any\n"
           "display, rendering offscreen.\n"
           "\n"
           "  --headless         no window: render offscreen, step frames at 60 per second\n"
           "  --frames N         stop after N frames (headless default: 60)\n"
           "  --screenshot PATH  write the last frame to PATH as PNG before stopping\n"
           "  --assets DIR       read resources from DIR instead of the assets folder\n"
           "  --data-dir DIR     keep settings, records and captures in DIR\n"
           "  --config FILE      the deployment settings file (default: config/deployment.ini\n"
           "                     beside the assets folder)\n"
           "  --player NAME      the WeChat player the desktop signs in as (the dev server's\n"
           "                     stand-in creates it on first use); kept in the settings for\n"
           "                     later runs\n"
           "  --test-scene       show the engine's test scene instead of the client\n"
           "  --preview LAYOUT   show one layout file (JSON, docs/layout-format.md) instead\n"
           "                     of the client, logging button clicks: headless with\n"
           "                     --screenshot, or played by --script (in a window unless\n"
           "                     --headless)\n"
           "  --script FILE      run an automation script (docs/automation.md) against the\n"
           "                     client, in the window or with --headless; the exit status\n"
           "                     is the script's (1 when a line fails, 2 when it is malformed)\n"
           "  --script-limit S   seconds the whole script may take (default 120)\n"
           "  --help             print this text and exit\n";
}
