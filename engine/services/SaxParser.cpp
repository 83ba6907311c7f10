/*
 * Feeds XML text to expat and forwards its start and end tags to the delegate. parseFile() reads
 * the whole file and hands it to parseText(), which creates one expat parser per call and frees it
 * before returning. The delegate runs inside that call, and only then does currentLine() have a
 * parser to ask.
 */
#include "engine/services/SaxParser.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace eng {
namespace {

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    static_cast<SaxDelegate*>(user)->startElement(name, SaxAttributes(attributes));
}

void XMLCALL onEnd(void* user, const XML_Char* name) {
    static_cast<SaxDelegate*>(user)->endElement(name);
}

}  // namespace

// Counts pairs up to the closing null: name, value, name, value, null gives 2. Each call walks the
// list again.
int SaxAttributes::size() const {
    int count = 0;
    while (m_pairs[2 * count] != nullptr) {
        ++count;
    }
    return count;
}

const char* SaxAttributes::find(std::string_view name) const {
    for (const char** pair = m_pairs; *pair != nullptr; pair += 2) {
        if (name == pair[0]) {
            return pair[1];
        }
    }
    return nullptr;
}

// A missing attribute and one with an empty value look the same here; has() tells them apart.
std::string_view SaxAttributes::get(std::string_view name) const {
    const char* value = find(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

bool SaxParser::parseFile(const std::string& name) {
    std::optional<std::string> text = FileUtils::instance().readText(name);
    if (!text) {
        m_error = SaxError{name, 0, 0, "cannot read the file"};
        log("SaxParser: %s: cannot read the file", name.c_str());
        return false;
    }
    return parseText(*text, name);
}

bool SaxParser::parseText(std::string_view text, const std::string& label) {
    m_error = SaxError{};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
        m_error = SaxError{label, 0, 0, "out of memory"};
        log("SaxParser: %s: out of memory", label.c_str());
        return false;
    }
    XML_SetUserData(parser, &m_delegate);
    // Set before parsing starts, so that a delegate can call currentLine() from its handlers.
    m_parser = parser;
    XML_SetElementHandler(parser, onStart, onEnd);

    // expat takes an int length: feed larger texts in pieces.
    constexpr size_t kPiece = INT_MAX / 2;
    bool ok = true;
    size_t at = 0;
    // Runs at least once, so an empty text still gets a final call and expat can report the
    // missing root element. A text of 1500000000 bytes goes in as 1073741823 and then 426258177
    // bytes, with `last` true only for the second.
    do {
        size_t piece = std::min(kPiece, text.size() - at);
        bool last = at + piece == text.size();
        ok = XML_Parse(parser, text.data() + at, static_cast<int>(piece), last) == XML_STATUS_OK;
        at += piece;
    } while (ok && at < text.size());

    if (!ok) {
        // Position and message belong to the parser, so they are copied out before it is freed.
        m_error = SaxError{label, static_cast<int>(XML_GetCurrentLineNumber(parser)),
                           static_cast<int>(XML_GetCurrentColumnNumber(parser)),
                           XML_ErrorString(XML_GetErrorCode(parser))};
        log("SaxParser: %s:%d:%d: %s", label.c_str(), m_error.line, m_error.column, m_error.message.c_str());
    }
    m_parser = nullptr;
    XML_ParserFree(parser);
    return ok;
}

int SaxParser::currentLine() const {
    return m_parser == nullptr
               ? 0
               : static_cast<int>(XML_GetCurrentLineNumber(static_cast<XML_Parser>(m_parser)));
}

}  // namespace eng
