#pragma once

#include "engine/core/Node.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class LabelTTF;
}

// A rich text made of coloured runs, written as marked-up text:
// "[Win:255 0 0][ 100:255 255 0]" is a red "Win" followed by a yellow " 100";
// anything outside brackets is dropped. With a maximum line length the runs
// wrap by width units (one-byte characters 1, longer UTF-8 sequences 2, so a
// line of 20 holds 20 Latin or 10 Chinese characters) and at line feeds; 0
// means no wrapping. The first line is on top, lines are left-aligned and the
// node's origin is the bottom-left corner of the last line. Colour and
// opacity cascade to the runs.
class ColorTxt : public eng::Node {
public:
    struct Run {
        std::string text;
        eng::Color3B colour;
    };

    static ColorTxt* create();
    ~ColorTxt() override;

    bool init() override;

    // Replaces the content with the runs of the marked-up text and lays them out.
    void setShowTxt(std::string_view markedUp);
    void setMaxLineLength(unsigned units) { m_uMaxLineLength = units; }
    unsigned getMaxLineLength() const { return m_uMaxLineLength; }
    // Forgets the runs and removes every child.
    void removeAllElements();
    // Lays the recorded lines out as children and forgets them.
    void reloadData();

    // The runs of a marked-up text. A "[" without a "]" after it drops the
    // rest of the text; a segment without a ":" colour part is dropped.
    static std::vector<Run> parseMarkup(std::string_view markedUp);
    // Width units of the UTF-8 sequence starting at text[at], and its length
    // in bytes (a sequence cut off by the end counts what is left).
    static unsigned charUnits(std::string_view text, size_t at, size_t& bytes);

private:
    ColorTxt() = default;
    void insertElement(const std::string& text, eng::Color3B colour);
    void addElement(const std::string& text, eng::Color3B colour);
    void newLine();
    void forgetLines();

    float m_fVerticalSpacing = 0;
    unsigned m_uLineUnits = 0;
    unsigned m_uMaxLineLength = 0;
    std::string m_strFontName = "Helvetica";
    float m_fFontSize = 30;
    std::vector<std::vector<eng::LabelTTF*>> m_kLines;  // each element retained until laid out
};
