#pragma once

#include "engine/core/Geometry.h"
#include "engine/services/SaxParser.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The value syntax of the scripts: numbers, flags, points, sizes, rectangles
// and colours as they are written in attribute values, and the attribute map
// of an XML start tag. Every parse yields a defined value for bad text (0,
// false, zero, white), so that a broken script shows wrong values rather
// than stopping the client.
namespace utility {

// A number read from the start of the text; trailing spaces or tabs are
// allowed, anything else (or no number, or one out of range) gives 0.
template <class T>
T parseValue(std::string_view text);
template <>
int parseValue<int>(std::string_view text);
template <>
unsigned int parseValue<unsigned int>(std::string_view text);
template <>
float parseValue<float>(std::string_view text);
// True for "True", "true" and "1".
template <>
bool parseValue<bool>(std::string_view text);

// The parts between occurrences of separator, empty parts included; the last
// part is the rest of the text. The empty text gives no parts.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// "x y", "w h", "x y w h": split at every single space; a wrong number of
// parts (two spaces in a row make an empty part) gives zero.
eng::Vec2 parsePoint(std::string_view text);
eng::Size parseSize(std::string_view text);
eng::Rect parseRect(std::string_view text);
// "r g b" and "r g b a"; a wrong number of parts gives white (opaque) and a
// log line naming the text.
eng::Color3B parseColour(std::string_view text);
eng::Color4B parseColour4(std::string_view text);

using AttributeDict = std::map<std::string, std::string, std::less<>>;

// Fills dict from the attributes of an XML start tag; a name given twice
// keeps its first value.
void createAttributeDict(AttributeDict& dict, const eng::SaxAttributes& attributes);

// The value of name, or "" when the tag does not have it.
const std::string& valueForKey(std::string_view name, const AttributeDict& dict);
int valueForInt(std::string_view name, const AttributeDict& dict);
float valueForFloat(std::string_view name, const AttributeDict& dict);
bool valueForBool(std::string_view name, const AttributeDict& dict);
eng::Vec2 valueForPoint(std::string_view name, const AttributeDict& dict);
eng::Size valueForSize(std::string_view name, const AttributeDict& dict);
eng::Rect valueForRect(std::string_view name, const AttributeDict& dict);

}  // namespace utility
