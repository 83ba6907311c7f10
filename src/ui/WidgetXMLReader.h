#pragma once

#include "engine/services/SaxParser.h"
#include "ui/UtilityParse.h"

#include <string>
#include <string_view>

// What the skin and the scene readers share: the SAX entry points, the
// attribute map of each start tag, skipping a refused element with
// everything inside it, the nesting limits that keep a hostile or broken
// file from exhausting the stack, and "LoadSkin".
class WidgetXMLReader : public eng::SaxDelegate {
public:
    // Deeper element nesting is refused (widgets, actions, scene nodes).
    static constexpr size_t kMaxNesting = 64;
    // "LoadSkin" chains longer than this are refused (a file loading itself).
    static constexpr int kMaxSkinDepth = 8;

    // False when the file cannot be read, is not well formed, or an element
    // was refused (error() says which); what came before the fault is kept.
    [[nodiscard]] bool parseFile(const std::string& path);
    [[nodiscard]] bool parseText(std::string_view text, const std::string& label = "<text>");
    const std::string& error() const { return m_error; }

protected:
    explicit WidgetXMLReader(int skinDepth) : m_skinDepth(skinDepth) {}

    virtual void onStart(std::string_view name, const utility::AttributeDict& dict) = 0;
    virtual void onEnd(std::string_view name) = 0;

    // Ignores the element being started and everything inside it.
    void skipElement();
    // The same, with a log line and error() naming the place and the reason.
    void refuse(std::string_view reason);
    // The file (or label) being read.
    const std::string& label() const { return m_label; }
    // Parses a skin file (a resource name) now with a fresh reader one level deeper.
    void loadSkin(const std::string& file);

private:
    void startElement(std::string_view name, const eng::SaxAttributes& attributes) final;
    void endElement(std::string_view name) final;
    bool run(eng::SaxParser& parser, bool parsed);

    int m_skinDepth;
    size_t m_skipping = 0;  // open elements inside a refused one (itself included)
    bool m_refuseCurrent = false;
    std::string m_label;
    std::string m_error;
    const eng::SaxParser* m_parser = nullptr;  // during a parse
};
