#pragma once

#include <string>
#include <vector>

// What one run of the generator is asked to do.
struct CommandLine {
    std::string outDir;             // generated files go below here
    std::string defsDir;            // the source definitions
    std::string contactSheet;       // when set: write only this overview picture
    std::vector<std::string> only;  // path prefixes that limit the run
    bool pictures = true;
    bool sounds = true;
    bool help = false;

    // False with error set for an unknown or incomplete option.
    bool parse(int argc, char** argv, std::string& error);
    static const char* usage();
};
