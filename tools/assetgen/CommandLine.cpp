/*
 * Reads the generator's options into the CommandLine fields and holds the help text. Parsing goes
 * left to right and stops at the first bad option; fields set before that keep their new values,
 * so the caller should go by the returned flag.
 */
#include "tools/assetgen/CommandLine.h"

#include <cstring>

bool CommandLine::parse(int argc, char** argv, std::string& error) {
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value. It captures i by reference and advances
        // it, so the loop does not read the value as an option. The value is not inspected: "--out
        // --help" sets outDir to "--help".
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing carries on, so a later unknown option still makes the call fail.
            help = true;
        } else if (arg == "--out") {
            if (!value(outDir))
                return false;
        } else if (arg == "--defs") {
            if (!value(defsDir))
                return false;
        } else if (arg == "--contact-sheet") {
            if (!value(contactSheet))
                return false;
        } else if (arg == "--only") {
            std::string prefix;
            if (!value(prefix))
                return false;
            // Prefixes add up over repeated options, whereas a repeated --out, --defs or
            // --contact-sheet keeps the last value.
            only.push_back(prefix);
        } else if (arg == "--no-sounds") {
            sounds = false;
        } else if (arg == "--no-pictures") {
            pictures = false;
        } else {
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
    }
    return true;
}

// The text is separate from parse, so an option added or renamed there must be changed here by
// hand too.
const char* CommandLine::usage() {
    return "usage: assetgen [options]\n"
           "\n"
           "Draws every picture and synthesises every sound the client uses from the\n"
           "definitions in tools/assetgen/defs/, into the assets folder under the\n"
           "client's resource names. The same definitions always give the same bytes.\n"
           "\n"
           "  --out DIR            write below DIR (default: the repository's assets/)\n"
           "  --defs DIR           read the definitions from DIR (default: tools/assetgen/defs)\n"
           "  --only PREFIX        generate only files whose path below DIR starts with\n"
           "                       PREFIX (repeatable), e.g. --only raw/putonghua/1\n"
           "  --no-sounds          skip the sounds\n"
           "  --no-pictures        skip the pictures\n"
           "  --contact-sheet PATH write one overview picture of every tile in every form,\n"
           "                       the digits, buttons and badges to PATH, and nothing else\n"
           "                       (--only limits it too)\n"
           "  --help               show this text\n"
           "\n"
           "Needs the CJK font found by fontconfig (fonts-wqy-microhei) and, for sounds,\n"
           "espeak-ng and lame on PATH.\n";
}
