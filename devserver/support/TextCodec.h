#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between the UTF-8 the dev server keeps and the GB2312 the
// client expects in display texts. Characters GB2312 lacks become "?", so a
// text always goes out; reading GB2312 fails on bytes that are not GB2312.
namespace devserver {

std::string toGb2312(std::string_view utf8);
std::optional<std::string> fromGb2312(std::string_view gb2312);

// Length of the well-formed UTF-8 sequence at `text[at]` (1 for ASCII), or 0
// when there is none (overlong forms and surrogates are not well-formed).
size_t utf8SequenceAt(std::string_view text, size_t at);

// True when `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

// `text` cut to at most `limit` bytes without splitting a UTF-8 sequence;
// an incomplete sequence at the end (a client cut it) is dropped too.
std::string clipUtf8(std::string_view text, size_t limit);

}  // namespace devserver
