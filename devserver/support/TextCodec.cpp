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
        out.append(chunk.data(), chunk.size() - outLeft);
        if (r != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        if (!replace) {
            ok = false;
            break;
        }
        // Skip one whole UTF-8 sequence of the unconvertible character.
        size_t skip = 1;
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
    return convert("GB2312", "UTF-8", utf8, true).value_or(std::string());
}

std::optional<std::string> fromGb2312(std::string_view gb2312) {
    return convert("UTF-8", "GB2312", gb2312, false);
}

bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || (length == 2 && c < 0xC2) || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string clipUtf8(std::string_view text, size_t limit) {
    std::string_view cut = text.substr(0, limit);
    while (!cut.empty() && !isUtf8(cut)) {
        cut.remove_suffix(1);
    }
    return std::string(cut);
}

}  // namespace devserver
