/*
 * Turns JSON members into checked engine values. Scalar reads go through single, array reads
 * through numbers, and both separate an absent key, which is silent, from a malformed one, which
 * is logged. The wider reads build on these and hand over a result only after their own checks, so
 * a caller can preset a default and ignore the return value. The JSON object and the file name are
 * held by reference and must outlive the reader.
 */
#include "engine/ui/LayoutFields.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// Layout numbers are coordinates, sizes and angles: anything beyond this is a broken file.
constexpr double kLargestNumber = 1e9;

// The comparison is negated so that NaN, which fails every comparison, is refused along with
// numbers beyond the limit. Checking before the cast also keeps the float finite.
bool readFloat(const rapidjson::Value& value, float& out) {
    if (!value.IsNumber() || !(std::fabs(value.GetDouble()) <= kLargestNumber)) {
        return false;
    }
    out = static_cast<float>(value.GetDouble());
    return true;
}

// Clamping must come before the cast, since converting an out-of-range float to uint8_t is
// undefined. The fraction is cut off: 300 gives 255, -5 gives 0 and 127.9 gives 127.
uint8_t channel(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace

// The pointer leads into the parsed document and is valid only as long as that is. With duplicate
// keys the first one is found.
const rapidjson::Value* LayoutFields::find(const char* key) const {
    auto found = m_object.FindMember(key);
    return found != m_object.MemberEnd() ? &found->value : nullptr;
}

void LayoutFields::complain(const char* key, const char* expected) const {
    eng::log("Layout %s: %s: \"%s\" should be %s", m_file.c_str(), m_where.c_str(), key, expected);
}

void LayoutFields::missingPicture(const char* key, const std::string& picture) const {
    eng::log("Layout %s: %s: missing picture %s (\"%s\"); loaded without it", m_file.c_str(), m_where.c_str(),
             picture.c_str(), key);
}

// The read function must leave out untouched when it returns false, because the caller's default
// is expected to survive a malformed value.
template <typename T, typename Read>
bool LayoutFields::single(const char* key, T& out, Read read, const char* expected) const {
    const rapidjson::Value* value = find(key);
    if (value == nullptr) {
        return false;
    }
    if (!read(*value, out)) {
        complain(key, expected);
        return false;
    }
    return true;
}

bool LayoutFields::text(const char* key, std::string& out) const {
    return single(
        key, out,
        [](const rapidjson::Value& v, std::string& s) {
            if (v.IsString()) {
                // The explicit length keeps text that contains a null character whole.
                s.assign(v.GetString(), v.GetStringLength());
            }
            return v.IsString();
        },
        "a string");
}

bool LayoutFields::number(const char* key, float& out) const {
    return single(key, out, readFloat, "a number");
}

bool LayoutFields::integer(const char* key, int& out) const {
    return single(
        key, out,
        [](const rapidjson::Value& v, int& i) {
            // The number must be written as an integer that fits an int: 2 passes, while 2.0 is
            // stored as a double and is refused.
            if (v.IsInt()) {
                i = v.GetInt();
            }
            return v.IsInt();
        },
        "a whole number");
}

bool LayoutFields::flag(const char* key, bool& out) const {
    return single(
        key, out,
        [](const rapidjson::Value& v, bool& b) {
            if (v.IsBool()) {
                b = v.GetBool();
            }
            return v.IsBool();
        },
        "true or false");
}

bool LayoutFields::number(const char* key, float& out, float low, float high) const {
    // The number is read into a local first, so a value outside the range never reaches the
    // caller. Both ends are allowed: with 1 and 512, a value of 512 passes and 512.5 is logged.
    float value = 0;
    if (!number(key, value)) {
        return false;
    }
    if (value < low || value > high) {
        std::string expected = "between " + std::to_string(low) + " and " + std::to_string(high);
        complain(key, expected.c_str());
        return false;
    }
    out = value;
    return true;
}

bool LayoutFields::byte(const char* key, uint8_t& out) const {
    float value = 0;
    if (!number(key, value)) {
        return false;
    }
    out = channel(value);
    return true;
}

// A bad element in the middle leaves the earlier ones already written to out. The callers
// therefore pass a local array and copy it only on success.
bool LayoutFields::numbers(const char* key, float* out, int count, const char* expected) const {
    const rapidjson::Value* value = find(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->IsArray() || value->Size() != static_cast<rapidjson::SizeType>(count)) {
        complain(key, expected);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!readFloat((*value)[static_cast<rapidjson::SizeType>(i)], out[i])) {
            complain(key, expected);
            return false;
        }
    }
    return true;
}

bool LayoutFields::point(const char* key, Vec2& out) const {
    float v[2];
    if (!numbers(key, v, 2, "[x, y]")) {
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool LayoutFields::size(const char* key, Size& out) const {
    float v[2];
    if (!numbers(key, v, 2, "[width, height]")) {
        return false;
    }
    if (v[0] < 0 || v[1] < 0) {
        complain(key, "[width, height] without negative numbers");
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool LayoutFields::size(const char* key, Size& out, float largest) const {
    // The plain size read does the shape and sign checks and logs those failures itself; only the
    // upper limit is left to check here.
    Size value;
    if (!size(key, value)) {
        return false;
    }
    if (value.width > largest || value.height > largest) {
        std::string expected = "[width, height] of at most " + std::to_string(largest);
        complain(key, expected.c_str());
        return false;
    }
    out = value;
    return true;
}

bool LayoutFields::rect(const char* key, Rect& out) const {
    float v[4];
    if (!numbers(key, v, 4, "[x, y, width, height]")) {
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool LayoutFields::color(const char* key, Color3B& out) const {
    float v[3];
    if (!numbers(key, v, 3, "[red, green, blue] (0 to 255)")) {
        return false;
    }
    out = {channel(v[0]), channel(v[1]), channel(v[2])};
    return true;
}

bool LayoutFields::color4(const char* key, Color4B& out) const {
    float v[4];
    if (!numbers(key, v, 4, "[red, green, blue, alpha] (0 to 255)")) {
        return false;
    }
    out = {channel(v[0]), channel(v[1]), channel(v[2]), channel(v[3])};
    return true;
}

bool LayoutFields::scale(const char* key, Vec2& out) const {
    const rapidjson::Value* value = find(key);
    // A plain number goes to both axes, so 1.5 becomes {1.5, 1.5}. Everything else falls through
    // to the array read, which also deals with an absent key without logging.
    if (value != nullptr && value->IsNumber()) {
        float both = 0;
        if (!number(key, both)) {
            return false;
        }
        out = {both, both};
        return true;
    }
    float v[2];
    if (!numbers(key, v, 2, "a number or [x, y]")) {
        return false;
    }
    out = {v[0], v[1]};
    return true;
}

bool LayoutFields::choice(const char* key, std::initializer_list<const char*> names, int& out) const {
    std::string value;
    if (!text(key, value)) {
        return false;
    }
    int index = 0;
    for (const char* name : names) {
        // Names must match exactly, including case. With "left", "center", "right", the value
        // "right" yields 2; an unknown name leaves out alone and logs the accepted names.
        if (value == name) {
            out = index;
            return true;
        }
        ++index;
    }
    std::string expected = "one of";
    for (const char* name : names) {
        expected += std::string(" \"") + name + "\"";
    }
    complain(key, expected.c_str());
    return false;
}

}  // namespace eng
