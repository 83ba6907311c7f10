#pragma once

#include "automation/ScriptCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An automation script (docs/automation.md): one command a line, words
// separated by blanks, texts in double quotes (\" and \\ inside), "#" to the
// end of the line a comment. Loading checks every line before anything
// runs, so a script with an unknown command or a malformed line never
// starts.
class AutomationScript {
public:
    // The script in `file`, or nullopt with `error` naming the file and each
    // bad line ("FILE:LINE: what is wrong", one a line).
    static std::optional<AutomationScript> load(const std::string& file, std::string& error);
    // The same for a text already read; `file` names it in messages.
    static std::optional<AutomationScript> parse(const std::string& file, std::string_view text,
                                                 std::string& error);

    const std::string& file() const { return m_file; }
    const std::vector<ScriptCommand>& commands() const { return m_commands; }

private:
    std::string m_file;
    std::vector<ScriptCommand> m_commands;
};
