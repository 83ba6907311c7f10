/*
 * Helpers for text on its way to the screen or the log. Most are independent of each other and
 * keep no state; the GB2312 conversion shares one iconv descriptor, opened at the first non-empty
 * text and kept until exit.
 */
#include "ui/UtilityText.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <iconv.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace utility {
namespace {

constexpr int kMaxMessage = 1021;

// One converter for the whole run; reset before each use. Main thread only.
class Gb2312Converter {
public:
    Gb2312Converter() : m_cd(iconv_open("utf-8", "gb2312")) {}
    ~Gb2312Converter() {
        if (ready()) {
            iconv_close(m_cd);
        }
    }
    Gb2312Converter(const Gb2312Converter&) = delete;
    Gb2312Converter& operator=(const Gb2312Converter&) = delete;

    bool ready() const { return m_cd != iconv_t(-1); }

    // False when any byte does not convert or the output does not fit.
    bool convert(std::string_view in, std::vector<char>& out) {
        // A conversion that failed earlier may have left the descriptor in the middle of its
        // state; this call returns it to the initial one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        // iconv reports a character cut off at the end as an error, so partial output is never
        // handed back.
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0) {
            return false;
        }
        // outLeft counts the unused bytes, so the buffer shrinks to exactly what was written.
        out.resize(out.size() - outLeft);
        return true;
    }

private:
    iconv_t m_cd;
};

}  // namespace

std::string StringReplace(std::string text, std::string_view from, std::string_view to, bool all) {
    if (from.empty()) {
        return text;
    }
    // Resuming behind the inserted text makes "aa" with "a" replaced by "ab" end as "abab".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        if (!all) {
            break;
        }
    }
    return text;
}

std::string a_u8(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    static Gb2312Converter converter;
    if (!converter.ready()) {
        return std::string(text);
    }
    // A GB2312 character of two bytes becomes at most three UTF-8 bytes, so
    // four bytes per input byte always suffice.
    std::vector<char> out(text.size() * 4 + 2);
    if (!converter.convert(text, out)) {
        return std::string(text);
    }
    return std::string(out.data(), out.size());
}

std::string paseInt(int value, int width) {
    std::string text = std::to_string(value);
    size_t sign = value < 0 ? 1 : 0;
    size_t digits = text.size() - sign;
    // The sign does not count towards the width and the zeros go after it: (-7, 3) gives "-007".
    // Testing width above 0 first keeps a negative width from turning into a huge size_t.
    if (width > 0 && size_t(width) > digits) {
        text.insert(sign, size_t(width) - digits, '0');
    }
    return text;
}

std::string FullPath(const std::string& file) {
    return eng::FileUtils::instance().fullPath(file);
}

void log(const char* format, ...) {
    char buffer[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts an overlong message and still terminates it, so the view below always finds
    // its end.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string_view message(buffer);
    if (!message.empty() && message.back() == '\n') {
        message.remove_suffix(1);
    }
    // The finished message goes in as an argument, not as the format, so a percent sign in it is
    // printed as it stands.
    eng::log("%.*s", int(message.size()), message.data());
}

}  // namespace utility
