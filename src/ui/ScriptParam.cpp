/*
 * Splits the text of a script parameter into a small struct once, and turns that struct into a
 * number, point or string each time it is evaluated. A non-empty key decides the evaluation: the
 * value then comes from the node's user info and the other fields are ignored. The valueFor
 * functions join the attribute lookup to the parsing.
 */
#include "ui/ScriptParam.h"

#include "ui/WidgetFun.h"

#include <cstdlib>

namespace utility {

namespace {

constexpr std::string_view kKey = "Key";

}  // namespace

RandFloat parseRandFloat(std::string_view text) {
    RandFloat value;
    const std::vector<std::string> parts = split(text, ":");
    if (parts.size() == 1) {
        value.minimum = value.maximum = parseValue<float>(parts[0]);
    } else if (parts.size() == 2 && parts[0] == kKey) {
        value.key = parts[1];
    } else if (parts.size() == 2) {
        value.minimum = parseValue<float>(parts[0]);
        value.maximum = parseValue<float>(parts[1]);
    }
    // Text with three or more parts matches no branch and yields the defaults, a fixed 0.
    return value;
}

RandPos parseRandPos(std::string_view text) {
    RandPos value;
    const std::vector<std::string> parts = split(text, ":");
    if (parts.size() == 1) {
        const eng::Vec2 point = parsePoint(parts[0]);
        value.x.minimum = value.x.maximum = point.x;
        value.y.minimum = value.y.maximum = point.y;
    } else if (parts.size() == 2 && parts[0] == kKey) {
        value.key = parts[1];
    } else if (parts.size() == 2) {
        const eng::Vec2 from = parsePoint(parts[0]);
        const eng::Vec2 to = parsePoint(parts[1]);
        // The empty braces are the axis's key, so each axis is evaluated as a plain range.
        value.x = {{}, from.x, to.x};
        value.y = {{}, from.y, to.y};
    }
    return value;
}

UserString parseUserString(std::string_view text) {
    UserString value;
    const std::vector<std::string> parts = split(text, ":");
    if (parts.size() == 2 && parts[0] == kKey) {
        value.key = parts[1];
    } else {
        // The whole text is kept, not the parts, so "a:b" stays "a:b" because its first part is
        // not Key.
        value.value = text;
    }
    return value;
}

float getRandFloat(const RandFloat& value, const eng::Node* node) {
    if (!value.key.empty()) {
        return parseValue<float>(WidgetFun::getWidgetUserInfo(node, value.key));
    }
    // The range is counted in tenths: 0.5:2 gives 15 steps, a draw of 0 to 14 and so at most 1.9.
    // A descending range gives a negative count, hence the absolute value for the remainder and
    // the subtraction below.
    const int steps = static_cast<int>((value.maximum - value.minimum) * 10);
    // This also keeps the remainder below from dividing by zero.
    if (steps == 0) {
        return value.minimum;
    }
    const int draw = std::rand() % std::abs(steps);
    return steps > 0 ? value.minimum + draw / 10.0f : value.minimum - draw / 10.0f;
}

eng::Vec2 getRandPos(const RandPos& value, const eng::Node* node) {
    if (!value.key.empty()) {
        return parsePoint(WidgetFun::getWidgetUserInfo(node, value.key));
    }
    // The axes draw separately, so a point can fall anywhere in the rectangle, not just on the
    // line between the corners.
    return {getRandFloat(value.x, node), getRandFloat(value.y, node)};
}

std::string getUserString(const UserString& value, const eng::Node* node) {
    if (!value.key.empty()) {
        return WidgetFun::getWidgetUserInfo(node, value.key);
    }
    return value.value;
}

uint8_t apleToOpacity(float fraction) {
    // The product is truncated, not rounded: 0.5 gives 127.5 and then 127.
    return toOpacity(fraction * 255);
}

uint8_t toOpacity(float value) {
    // Written as a negation so that NaN also ends up here; converting it to an integer would be
    // undefined.
    if (!(value > 0)) {
        return 0;
    }
    return value >= 255 ? 255 : static_cast<uint8_t>(value);
}

RandFloat valueForRandFloat(std::string_view name, const AttributeDict& dict) {
    return parseRandFloat(valueForKey(name, dict));
}

RandPos valueForRandPos(std::string_view name, const AttributeDict& dict) {
    return parseRandPos(valueForKey(name, dict));
}

UserString valueForUserString(std::string_view name, const AttributeDict& dict) {
    return parseUserString(valueForKey(name, dict));
}

}  // namespace utility
