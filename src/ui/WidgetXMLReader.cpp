/*
 * Runs one parse and turns the parser's callbacks into onStart and onEnd calls for the subclass. A
 * refusal inside onStart just raises a flag; startElement reads it once onStart returns and then
 * counts tags until the refused element is closed. The first error stays in m_error, and run
 * reports failure for it even when the XML was well formed.
 */
#include "ui/WidgetXMLReader.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "ui/WidgetSkinXMLparse.h"

bool WidgetXMLReader::parseFile(const std::string& path) {
    eng::SaxParser parser(*this);
    m_label = path;
    m_parser = &parser;
    return run(parser, parser.parseFile(path));
}

bool WidgetXMLReader::parseText(std::string_view text, const std::string& label) {
    eng::SaxParser parser(*this);
    m_label = label;
    m_parser = &parser;
    return run(parser, parser.parseText(text, label));
}

bool WidgetXMLReader::run(eng::SaxParser& parser, bool parsed) {
    // The parser is a local of the caller, so the pointer must not outlive the parse.
    m_parser = nullptr;
    if (!parsed && m_error.empty()) {
        m_error = parser.error().message;
    }
    return parsed && m_error.empty();
}

void WidgetXMLReader::startElement(std::string_view name, const eng::SaxAttributes& attributes) {
    if (m_skipping > 0) {
        // For a refused A holding one B the count runs 1 at A, 2 at B, 1 at B's end and 0 at A's
        // end; the next tag reaches the subclass again.
        ++m_skipping;
        return;
    }
    utility::AttributeDict dict;
    utility::createAttributeDict(dict, attributes);
    onStart(name, dict);
    if (m_refuseCurrent) {
        m_refuseCurrent = false;
        m_skipping = 1;
    }
}

void WidgetXMLReader::endElement(std::string_view name) {
    if (m_skipping > 0) {
        --m_skipping;
        return;
    }
    onEnd(name);
}

void WidgetXMLReader::skipElement() {
    m_refuseCurrent = true;
}

void WidgetXMLReader::refuse(std::string_view reason) {
    const int line = m_parser != nullptr ? m_parser->currentLine() : 0;
    eng::log("%s:%d: %.*s; the element is skipped", m_label.c_str(), line, static_cast<int>(reason.size()),
             reason.data());
    if (m_error.empty()) {
        m_error = m_label + ":" + std::to_string(line) + ": " + std::string(reason);
    }
    skipElement();
}

void WidgetXMLReader::loadSkin(const std::string& file) {
    // Scripts name skins as resources; a script cannot reach outside them.
    if (!eng::FileUtils::isSafeName(file)) {
        refuse("LoadSkin " + file + " is not a resource name");
        return;
    }
    // The first reader has depth 0, so a reader at depth 8 is still created but may load nothing
    // further.
    if (m_skinDepth >= kMaxSkinDepth) {
        refuse("LoadSkin " + file + " nests deeper than " + std::to_string(kMaxSkinDepth) + " skin files");
        return;
    }
    WidgetSkinXMLparse skin(m_skinDepth + 1);
    // A fault in the nested skin marks this parse as failed too, yet reading goes on after the
    // element.
    if (!skin.parseFile(file) && m_error.empty()) {
        m_error = skin.error();
    }
}
