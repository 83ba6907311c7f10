/*
 * Turns attribute text into typed values. Numbers go through one from_chars wrapper; points, sizes
 * and rectangles are cut into views and parsed part by part, while colours go through the general
 * split. The valueFor functions look a name up in the attribute map and hand the text to the
 * matching parser, so a missing attribute reads the same as an empty one.
 */
#include "ui/UtilityParse.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace utility {
namespace {

bool onlyBlanks(const char* from, const char* end) {
    return std::all_of(from, end, [](char c) { return c == ' ' || c == '\t'; });
}

template <class T>
T parseNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no leading blanks and needs no terminating zero, which suits views into
    // longer text. "12 " gives 12, while " 12", "+12" and "12a" all give 0.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || !onlyBlanks(stop, end)) {
        return T{};
    }
    return value;
}

// Splits at every single space into exactly `count` floats; false when the
// number of parts differs. Works on views: points and sizes are read by the
// thousand from the value files.
template <size_t count>
bool parseFloats(std::string_view text, float (&out)[count]) {
    if (text.empty()) {
        return false;
    }
    size_t part = 0;
    size_t from = 0;
    while (true) {
        size_t at = text.find(' ', from);
        // Checked before the write, so a surplus part cannot run past the array: with two floats,
        // "1 2 3" and also "1 2 " fail at the third part.
        if (part == count) {
            return false;
        }
        // A part that is no number becomes 0 without failing the whole, so "5 x" reads as (5, 0).
        // For the last part npos is passed as the length, which takes the rest of the text.
        out[part++] = parseValue<float>(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) {
            break;
        }
        from = at + 1;
    }
    return part == count;
}

uint8_t colourPart(const std::string& part) {
    // Clamped while still an int, since the cast alone would wrap: 300 becomes 255 rather than 44,
    // and -5 becomes 0.
    return uint8_t(std::clamp(parseValue<int>(part), 0, 255));
}

}  // namespace

template <>
int parseValue<int>(std::string_view text) {
    return parseNumber<int>(text);
}

template <>
unsigned int parseValue<unsigned int>(std::string_view text) {
    // A minus sign is not accepted for an unsigned type, so "-1" gives 0 rather than a huge
    // number.
    return parseNumber<unsigned int>(text);
}

template <>
float parseValue<float>(std::string_view text) {
    return parseNumber<float>(text);
}

template <>
bool parseValue<bool>(std::string_view text) {
    return text == "True" || text == "true" || text == "1";
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    // An empty separator is found at every position without moving the search on, so the loop
    // below would never end.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        parts.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    // Runs even when the text ends with the separator: "a,b," split at "," gives "a", "b" and an
    // empty part.
    parts.emplace_back(text.substr(from));
    return parts;
}

eng::Vec2 parsePoint(std::string_view text) {
    float v[2];
    return parseFloats(text, v) ? eng::Vec2(v[0], v[1]) : eng::Vec2();
}

eng::Size parseSize(std::string_view text) {
    float v[2];
    return parseFloats(text, v) ? eng::Size(v[0], v[1]) : eng::Size();
}

eng::Rect parseRect(std::string_view text) {
    float v[4];
    return parseFloats(text, v) ? eng::Rect(v[0], v[1], v[2], v[3]) : eng::Rect();
}

eng::Color3B parseColour(std::string_view text) {
    std::vector<std::string> parts = split(text, " ");
    if (parts.size() != 3) {
        // The view need not end in a zero byte, so its length is passed along with the pointer.
        eng::log("%.*s parseColour Error", int(text.size()), text.data());
        return {};
    }
    return {colourPart(parts[0]), colourPart(parts[1]), colourPart(parts[2])};
}

eng::Color4B parseColour4(std::string_view text) {
    std::vector<std::string> parts = split(text, " ");
    if (parts.size() != 4) {
        eng::log("%.*s parseColour Error", int(text.size()), text.data());
        return {};
    }
    return {colourPart(parts[0]), colourPart(parts[1]), colourPart(parts[2]), colourPart(parts[3])};
}

void createAttributeDict(AttributeDict& dict, const eng::SaxAttributes& attributes) {
    for (int i = 0; i < attributes.size(); ++i) {
        // try_emplace leaves an existing entry alone, so values already in the dict before the
        // call survive as well.
        dict.try_emplace(std::string(attributes.name(i)), attributes.value(i));
    }
}

const std::string& valueForKey(std::string_view name, const AttributeDict& dict) {
    // Static because a reference to it is returned. A reference to a found value lasts only as
    // long as its entry in dict.
    static const std::string kNone;
    auto it = dict.find(name);
    return it == dict.end() ? kNone : it->second;
}

int valueForInt(std::string_view name, const AttributeDict& dict) {
    return parseValue<int>(valueForKey(name, dict));
}

float valueForFloat(std::string_view name, const AttributeDict& dict) {
    return parseValue<float>(valueForKey(name, dict));
}

bool valueForBool(std::string_view name, const AttributeDict& dict) {
    return parseValue<bool>(valueForKey(name, dict));
}

eng::Vec2 valueForPoint(std::string_view name, const AttributeDict& dict) {
    return parsePoint(valueForKey(name, dict));
}

eng::Size valueForSize(std::string_view name, const AttributeDict& dict) {
    return parseSize(valueForKey(name, dict));
}

eng::Rect valueForRect(std::string_view name, const AttributeDict& dict) {
    return parseRect(valueForKey(name, dict));
}

}  // namespace utility
