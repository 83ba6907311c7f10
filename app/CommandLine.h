#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of the client executable. Parsing never exits or prints:
// it returns the options or the one error that stops the start, and main
// decides what to show.
struct CommandLine {
    bool help = false;
    bool headless = false;
    bool testScene = false;
    int frames = 0;  // 0: until the window closes (headless: kDefaultHeadlessFrames)
    std::string screenshot;
    std::string assetsDir;
    std::string dataDir;
    std::string configFile;
    std::string player;   // the desktop sign-in's player name; empty: the stored one
    std::string preview;  // a layout file to show instead of the client; implies --headless without --script
    std::string script;   // an automation script to run (docs/automation.md)
    float scriptLimit = kDefaultScriptLimit;  // seconds the whole script may take

    static constexpr float kDefaultScriptLimit = 120;

    static constexpr int kDefaultHeadlessFrames = 60;

    // The options, or nullopt with `error` telling what was wrong.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
