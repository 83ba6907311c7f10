/*
 * Fetches a text by key and fills its placeholders from left to right. The shorter overloads pass
 * empty arguments, which are skipped, so placeholders beyond the given arguments stay in the text.
 */
#include "ui/UtilityScript.h"

#include "ui/ScriptData.h"

namespace utility {

std::string getScriptString(std::string_view key) {
    return ScriptData<std::string>(key).Value();
}

std::string getScriptReplaceValueStr(std::string_view key, std::string_view a, std::string_view b,
                                     std::string_view c) {
    std::string text = getScriptString(key);
    // Searching on after each inserted argument keeps a "#" inside an
    // argument from taking the next argument's place.
    size_t from = 0;
    for (std::string_view part : {a, b, c}) {
        if (part.empty()) {
            continue;
        }
        size_t at = text.find('#', from);
        if (at == std::string::npos) {
            break;
        }
        // With the text "#:#" and the arguments "A#" and "B", the first step gives "A#:#" and
        // moves from to 2, so B lands at index 3: "A#:B".
        text.replace(at, 1, part);
        from = at + part.size();
    }
    return text;
}

std::string getScriptReplaceValue(std::string_view key, std::string_view a) {
    return getScriptReplaceValueStr(key, a, "", "");
}

std::string getScriptReplaceValue(std::string_view key, std::string_view a, std::string_view b) {
    return getScriptReplaceValueStr(key, a, b, "");
}

}  // namespace utility
