/*
 * Converts between UTF-8 and GB2312 through iconv, and checks and clips UTF-8 by hand. Both
 * directions share convert(): writing GB2312 replaces what does not fit, reading it fails as a
 * whole. The UTF-8 helpers build on utf8SequenceAt(), which judges one sequence at a time.
 */
#include "devserver/support/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace devserver {
namespace {

// One conversion; `replace` substitutes "?" for what cannot be converted,
// otherwise such input fails the whole conversion.
std::optional<std::string> convert(const char* to, const char* from, std::string_view text, bool replace) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    std::vector<char> chunk(256);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = chunk.data();
        size_t outLeft = chunk.size();
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // iconv may have written output before it stopped with an error, so the converted part is
        // kept before the result is examined.
        out.append(chunk.data(), chunk.size() - outLeft);
        if (r != static_cast<size_t>(-1)) {
            continue;
        }
        // The chunk was full. iconv has already moved `in` past what it converted, so the next
        // pass continues there with an empty chunk.
        if (errno == E2BIG) {
            continue;
        }
        if (!replace) {
            ok = false;
            // Leaving the loop instead of returning lets iconv_close() below release the
            // descriptor.
            break;
        }
        // Skip one whole UTF-8 sequence of the unconvertible character.
        size_t skip = 1;
        // Continuation bytes have the form 10xxxxxx. Skipping them with their lead byte gives one
        // "?" for a three-byte character instead of three. A sequence cut off at the end of the
        // input is replaced the same way.
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) {
            ++skip;
        }
        out.push_back('?');
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string toGb2312(std::string_view utf8) {
    // If iconv cannot open the conversion, the result is an empty string.
    return convert("GB2312", "UTF-8", utf8, true).value_or(std::string());
}

std::optional<std::string> fromGb2312(std::string_view gb2312) {
    return convert("UTF-8", "GB2312", gb2312, false);
}

size_t utf8SequenceAt(std::string_view text, size_t at) {
    auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    // The lead byte fixes the length. C0 and C1 could only begin overlong forms, and F5 and above
    // would exceed U+10FFFF, so they count as invalid, as does a stray continuation byte. `at`
    // must be below text.size().
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms, surrogates and code points above U+10FFFF.
    unsigned char second = length > 1 ? byte(at + 1) : 0;
    // The second byte is enough to decide: ED A0 80 would be the surrogate U+D800 and is refused,
    // while ED 9F BF is U+D7FF and passes.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

bool isUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = utf8SequenceAt(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string clipUtf8(std::string_view text, size_t limit) {
    std::string_view cut = text.substr(0, limit);
    // Bytes are dropped from the end until the rest is valid: "a" followed by E4 B8 AD, with limit
    // 3, shrinks to "a". An invalid byte further in also removes everything after it.
    while (!cut.empty() && !isUtf8(cut)) {
        cut.remove_suffix(1);
    }
    return std::string(cut);
}

}  // namespace devserver
