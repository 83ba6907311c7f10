#pragma once

#include "engine/nodes/LabelAtlas.h"

#include <array>
#include <string>

// A digit label of a char map whose changed digits pop out: each digit that
// differs from the text shown before leaves a copy that grows and fades over
// a few tenths of a second, the leftmost largest, longest and on top. A
// digit position pops at most once per cool-down; the cool-downs run down
// only by the frame times of later setString calls. The char map holds the
// minus and plus glyphs in the cells of "=" and ">", so those signs are
// shown through them. Positions from 20 on are shown but never pop.
class LabelAtlasAction : public eng::LabelAtlas {
public:
    static constexpr int kTimedPositions = 20;

    // Null when the char map is missing or its cells are smaller than a pixel.
    static LabelAtlasAction* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                    int itemHeight, int startChar);

    void setString(const std::string& text) override;

    // Both switch the popping on or off ("IsAction", "IsInShaortTxt").
    void setIsAction(bool animated) { m_bAnimated = animated; }
    void setIsInShaortTxt(bool animated) { m_bAnimated = animated; }
    bool isAnimated() const { return m_bAnimated; }
    // The cool-down of a digit position in seconds; 0 outside the timed positions.
    float getCoolDown(int position) const;

    // The text as the char map shows it: "-" as "=", "+" as ">".
    static std::string toCharMapText(std::string text);

protected:
    LabelAtlasAction() = default;

private:
    void popDigit(int position, int length, char digit);

    bool m_bAnimated = true;
    std::array<float, kTimedPositions> m_kCoolDowns{};
};
