/*
 * Converts text by decoding one character at a time to its code point and encoding that in the
 * other form. From UTF-8, decodeUtf8 advances a shared position; from UTF-16, surrogate pairs are
 * joined before appendUtf8 writes the bytes. The two Java functions wrap these conversions around
 * the VM's UTF-16 string calls and clear the exception a failure leaves behind.
 */
#include "engine/platform/JniText.h"

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `at` and moves past it; an invalid sequence
// gives U+FFFD and moves past its first byte only.
char32_t decodeUtf8(std::string_view text, size_t& at) {
    // The cast to unsigned matters: char may be signed, and a lead byte such as 0xC3 would then
    // compare as negative.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // Lead bytes that cannot start a shortest-form sequence (C0, C1, F5..FF)
    // fall through to the replacement.
    int length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    // Since one byte is consumed, E2 82 at the end gives two replacements.
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values past the Unicode range (F4 90
    // 80 80 gives 0x110000) and encoded surrogates (ED A0 80 gives 0xD800).
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return code;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result: a sequence of one to three bytes gives one unit, and one of
    // four bytes gives two.
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const char32_t code = decodeUtf8(utf8, at);
        if (code >= 0x10000) {
            // The 20 bits above 0x10000 are split in halves: U+1F600 leaves 0xF600, which gives
            // D83D and DE00.
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // The upper bound: a single unit takes at most three bytes, and a surrogate pair takes four
    // for its two units.
    out.reserve(utf16.size() * 3);
    for (size_t at = 0; at < utf16.size(); ++at) {
        const char16_t unit = utf16[at];
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
            utf16[at + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[at + 1] - 0xDC00));
            // Skips the low surrogate, which has been used up with the high one.
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    // The exception must be cleared here, since most JNI calls are not allowed while one is
    // pending.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return string;
}

std::string javaStringText(JNIEnv* env, jstring string) {
    if (string == nullptr) {
        return {};
    }
    const jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (chars == nullptr) {
        env->ExceptionClear();
        return {};
    }
    // The length is passed along because the characters need not end in a zero; a zero inside the
    // string is kept as text.
    std::string text = utf16ToUtf8({reinterpret_cast<const char16_t*>(chars), size_t(length)});
    env->ReleaseStringChars(string, chars);
    return text;
}

}  // namespace eng
