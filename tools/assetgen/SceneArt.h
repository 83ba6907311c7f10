#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextPainter.h"

// The table's and screens' larger pictures: felt backgrounds, the turn
// compass and its pointers, dice, effect animation frames, the waiting
// spinner, the talk indicator, the discard marker, logos, text pages and
// the fall-back pictures (error, default head, the empty touch blocker).
class SceneArt {
public:
    SceneArt(TextPainter& text, const Colour& shadow) : m_kText(text), m_kShadow(shadow) {}

    // seed varies the weave of the felt; the same seed gives the same picture.
    Canvas background(int w, int h, const Colour& felt, unsigned seed) const;
    Canvas compass(int size, const Colour& colour, const std::vector<std::string>& winds) const;
    // The lit pointer of the compass towards one side (0 bottom, 1 right, 2 top, 3 left).
    Canvas pointer(int size, const Colour& colour, int side) const;
    Canvas dice(int size, int value, const Colour& pip) const;
    // Frame index (0-based) of count: the word bursts in, settles and fades.
    Canvas effectFrame(int size, const std::string& word, const Colour& colour, int index, int count) const;
    Canvas spinner(int size, int steps, const Colour& colour) const;
    Canvas talkFrame(int size, const Colour& colour, int index, int count) const;
    Canvas marker(int w, int h, const Colour& colour) const;
    Canvas logo(int w, int h, const Colour& colour, const std::string& title,
                const std::string& subtitle) const;
    // Lines of text on a transparent page; a line starting with "#" is a heading.
    Canvas textPage(int w, int h, const Colour& colour, const std::vector<std::string>& lines,
                    int size) const;
    Canvas errorPicture(int size) const;
    Canvas head(int size, const Colour& colour) const;
    Canvas inputBox(int w, int h, const Colour& colour) const;

private:
    TextPainter& m_kText;
    Colour m_kShadow;
};
