#pragma once

#include "engine/core/Geometry.h"
#include "ui/UtilityParse.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class Node;
}

// Parameters of scripted actions that are evaluated each time an action
// runs: a number or a point that may be a random range, or a value read from
// the widget's user values ("Key:name").
struct RandFloat {
    std::string key;  // user value to read; empty for a (random) number
    float minimum = 0;
    float maximum = 0;
};

struct RandPos {
    std::string key;  // user value holding "x y"; empty for x and y below
    RandFloat x;
    RandFloat y;
};

struct UserString {
    std::string key;  // user value to read; empty for the plain value
    std::string value;
};

namespace utility {

// "1.5" (fixed), "1:2" (a range), "Key:name".
RandFloat parseRandFloat(std::string_view text);
// "x y" (fixed), "x1 y1:x2 y2" (each axis a range), "Key:name".
RandPos parseRandPos(std::string_view text);
// "text" (fixed, without ":"), "Key:name".
UserString parseUserString(std::string_view text);

// A range draws in steps of 0.1 from the first number towards the second,
// never reaching the second: 1:2 gives 1.0 .. 1.9, 2:1 gives 2.0 .. 1.1, and
// a range under 0.1 gives its first number. A key reads the node's user
// value as a float (0 when it is missing).
float getRandFloat(const RandFloat& value, const eng::Node* node);
eng::Vec2 getRandPos(const RandPos& value, const eng::Node* node);
std::string getUserString(const UserString& value, const eng::Node* node);

// An "Aple" fraction (0..1) as an opacity byte, clamped at both ends.
uint8_t apleToOpacity(float fraction);
// An "Opacity" value (0..255), clamped.
uint8_t toOpacity(float value);

RandFloat valueForRandFloat(std::string_view name, const AttributeDict& dict);
RandPos valueForRandPos(std::string_view name, const AttributeDict& dict);
UserString valueForUserString(std::string_view name, const AttributeDict& dict);

}  // namespace utility
