#pragma once

#include "engine/core/Geometry.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <initializer_list>
#include <string>

// Typed reads of one widget object of a layout file. Each read returns false
// when the key is absent; a key that is present with a value of the wrong
// shape is logged with the file, the widget and what was expected, and also
// reads as absent, so the widget keeps its default and loading goes on.
namespace eng {

class LayoutFields {
public:
    // `where` names the widget in log lines ("root/2/5 \"Button_Close\"").
    LayoutFields(const rapidjson::Value& object, const std::string& file, std::string where)
        : m_object(object), m_file(file), m_where(std::move(where)) {}

    const rapidjson::Value* find(const char* key) const;
    bool text(const char* key, std::string& out) const;
    bool number(const char* key, float& out) const;
    // A number within [low, high]; outside it is logged and reads as absent.
    bool number(const char* key, float& out, float low, float high) const;
    bool integer(const char* key, int& out) const;
    bool flag(const char* key, bool& out) const;
    // 0..255, cut to that range.
    bool byte(const char* key, uint8_t& out) const;
    bool point(const char* key, Vec2& out) const;
    bool size(const char* key, Size& out) const;
    // A size whose sides are at most `largest`.
    bool size(const char* key, Size& out, float largest) const;
    bool rect(const char* key, Rect& out) const;
    bool color(const char* key, Color3B& out) const;
    bool color4(const char* key, Color4B& out) const;
    // A scale: one number for both axes, or [x, y].
    bool scale(const char* key, Vec2& out) const;
    // One of `names`; `out` is its position in the list.
    bool choice(const char* key, std::initializer_list<const char*> names, int& out) const;

    // Logs "<file>: <where>: <what>".
    void complain(const char* key, const char* expected) const;
    void missingPicture(const char* key, const std::string& picture) const;
    const std::string& where() const { return m_where; }

private:
    // One value read by `read`, which says whether the value had the right shape.
    template <typename T, typename Read>
    bool single(const char* key, T& out, Read read, const char* expected) const;
    // The numbers of an array of exactly `count` numbers.
    bool numbers(const char* key, float* out, int count, const char* expected) const;

    const rapidjson::Value& m_object;
    const std::string& m_file;
    std::string m_where;
};

}  // namespace eng
