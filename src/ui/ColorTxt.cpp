/*
 * Turns marked-up text into rows of coloured labels. Parsing yields runs, inserting cuts them into
 * elements by width units, and the layout step places the recorded lines as children. The line
 * list is only a staging area: it holds a reference to each label until layout hands the labels to
 * the node, then it is emptied. The unit counter carries over from run to run, so several runs can
 * share a line.
 */
#include "ui/ColorTxt.h"

#include "engine/nodes/LabelTTF.h"
#include "ui/UtilityParse.h"

#include <algorithm>

ColorTxt* ColorTxt::create() {
    auto* text = new ColorTxt();
    return eng::finishCreate(text, text->init());
}

ColorTxt::~ColorTxt() {
    forgetLines();
}

bool ColorTxt::init() {
    if (!eng::Node::init()) {
        return false;
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

std::vector<ColorTxt::Run> ColorTxt::parseMarkup(std::string_view markedUp) {
    std::vector<Run> runs;
    std::string_view rest = markedUp;
    for (size_t open = rest.find('['); open != std::string_view::npos; open = rest.find('[')) {
        const size_t close = rest.find(']', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        const std::vector<std::string> parts = utility::split(rest.substr(open + 1, close - open - 1), ":");
        // Parts after the second are ignored, so a run's text cannot contain ":" or "]":
        // "[12:30:255 0 0]" yields the text "12" and reads "30" as the colour.
        if (parts.size() >= 2) {
            runs.push_back({parts[0], utility::parseColour(parts[1])});
        }
        rest.remove_prefix(close + 1);
    }
    return runs;
}

unsigned ColorTxt::charUnits(std::string_view text, size_t at, size_t& bytes) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Bytes that cannot start a longer sequence, such as a stray continuation byte, keep length 1,
    // so the caller's loop still moves forward.
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = lead <= 0xEF ? 3 : 1;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    bytes = std::min(length, text.size() - at);
    // The unit count follows the bytes really left, so a long sequence cut down to its first byte
    // counts 1.
    return bytes == 1 ? 1 : 2;
}

void ColorTxt::setShowTxt(std::string_view markedUp) {
    removeAllElements();
    for (const Run& run : parseMarkup(markedUp)) {
        insertElement(run.text, run.colour);
    }
    reloadData();
}

void ColorTxt::newLine() {
    m_kLines.emplace_back();
}

void ColorTxt::addElement(const std::string& text, eng::Color3B colour) {
    eng::LabelTTF* element = eng::LabelTTF::create(text, m_strFontName, m_fFontSize, {},
                                                   eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    if (element == nullptr) {
        return;
    }
    element->setAnchorPoint({0, 0});
    element->setColor(colour);
    element->retain();
    if (m_kLines.empty()) {
        newLine();
    }
    m_kLines.back().push_back(element);
}

void ColorTxt::insertElement(const std::string& text, eng::Color3B colour) {
    if (m_uMaxLineLength == 0) {
        addElement(text, colour);
        return;
    }
    // The previous run may have filled the line exactly; this run then starts on a fresh one.
    if (m_uLineUnits == m_uMaxLineLength) {
        newLine();
        m_uLineUnits = 0;
    }
    std::string buffer;
    for (size_t at = 0, bytes = 0; at < text.size(); at += bytes) {
        const unsigned units = charUnits(text, at, bytes);
        const std::string_view character(text.data() + at, bytes);
        // With a limit of 4, "abcde" puts "abcd" on one line and starts the next with "e". A
        // character wider than the whole limit still gets a line to itself.
        if (m_uLineUnits + units > m_uMaxLineLength) {
            if (!buffer.empty()) {
                addElement(buffer, colour);
            }
            newLine();
            buffer = character;
            m_uLineUnits = units;
        } else if (character == "\n") {
            // The line feed is an element of its own line, even an empty one,
            // and counts one unit on the new line.
            addElement(buffer, colour);
            newLine();
            buffer.clear();
            m_uLineUnits = 1;
        } else {
            buffer += character;
            m_uLineUnits += units;
        }
    }
    if (!buffer.empty()) {
        addElement(buffer, colour);
    }
}

void ColorTxt::forgetLines() {
    for (const auto& line : m_kLines) {
        for (eng::LabelTTF* element : line) {
            // Gives back the list's own reference; labels already added as children stay with the
            // node.
            element->release();
        }
    }
    m_kLines.clear();
}

void ColorTxt::removeAllElements() {
    forgetLines();
    m_uLineUnits = 0;
    removeAllChildren();
}

void ColorTxt::reloadData() {
    removeAllChildren();
    m_uLineUnits = 0;
    float width = 0;
    float y = 0;
    // Runs from the last line upwards, because y grows up and the last line sits at 0. A line
    // without elements has height 0 and adds just the spacing.
    for (auto line = m_kLines.rbegin(); line != m_kLines.rend(); ++line) {
        float x = 0;
        float lineHeight = 0;
        for (eng::LabelTTF* element : *line) {
            element->setPosition(x, y);
            addChild(element);
            x += element->getContentSize().width;
            lineHeight = std::max(lineHeight, element->getContentSize().height);
        }
        width = std::max(width, x);
        y += lineHeight + m_fVerticalSpacing;
    }
    // The loop adds spacing after the top line too, so it is taken off again; the maximum keeps
    // the height from going negative when there are no lines.
    setContentSize({width, std::max(0.0f, y - m_fVerticalSpacing)});
    // With the list now empty, another reloadData without new elements would clear the node and
    // set its size to zero.
    forgetLines();
}
