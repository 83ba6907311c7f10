/*
 * Shows text from a char map and makes changed digits pop. setString compares new and old text by
 * index from the left, runs down the cool-down of each timed digit it visits, and calls popDigit
 * where the digit changed and the cool-down has run out. popDigit then adds a short-lived sprite
 * over that digit.
 */
#include "ui/LabelAtlasAction.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace {

// A frame longer than a second (the game came back from the background)
// counts as one ordinary frame.
constexpr float kLongFrame = 1.0f;
constexpr float kStandInFrame = 0.018f;

}  // namespace

LabelAtlasAction* LabelAtlasAction::create(const std::string& text, const std::string& charMapFile,
                                           int itemWidth, int itemHeight, int startChar) {
    eng::Texture* charMap = eng::TextureCache::instance().addImage(charMapFile);
    auto* label = new LabelAtlasAction();
    return eng::finishCreate(
        label, label->initWithTexture(toCharMapText(text), charMap, itemWidth, itemHeight, startChar));
}

std::string LabelAtlasAction::toCharMapText(std::string text) {
    std::replace(text.begin(), text.end(), '-', '=');
    std::replace(text.begin(), text.end(), '+', '>');
    return text;
}

float LabelAtlasAction::getCoolDown(int position) const {
    return position >= 0 && position < kTimedPositions ? m_kCoolDowns[static_cast<size_t>(position)] : 0.0f;
}

void LabelAtlasAction::setString(const std::string& text) {
    const std::string shown = toCharMapText(text);
    // Must be read before the base call replaces it. It is already in char-map form, so it
    // compares directly with the converted text.
    const std::string old = getString();
    eng::LabelAtlas::setString(shown);
    if (!m_bAnimated) {
        return;
    }
    const int length = static_cast<int>(shown.size());
    for (int i = std::min(length, kTimedPositions) - 1; i >= 0; --i) {
        const char digit = shown[static_cast<size_t>(i)];
        if (digit < '0' || digit > '9') {
            continue;
        }
        // From "99" to "100", index 2 lies past the old text and counts as changed, as do the
        // other two.
        const bool changed = i >= static_cast<int>(old.size()) || old[static_cast<size_t>(i)] != digit;
        float dt = eng::Director::instance().getLastFrameTime();
        if (dt > kLongFrame) {
            dt = kStandInFrame;
        }
        float& coolDown = m_kCoolDowns[static_cast<size_t>(i)];
        // Runs down for unchanged digits too. A change that comes too early is not popped later,
        // since the next call compares with the text set now.
        coolDown -= dt;
        if (coolDown <= 0 && changed) {
            // Position 0 waits 0.15 s, position 5 waits 0.25 s.
            coolDown = 0.15f + 0.02f * static_cast<float>(i);
            popDigit(i, length, digit);
        }
    }
}

void LabelAtlasAction::popDigit(int position, int length, char digit) {
    eng::Texture* charMap = getTexture();
    const int width = getItemWidth();
    const int height = getItemHeight();
    // Cells are read as the label reads them: left to right, then row by row.
    const int columns = std::max(1, charMap->pixelWidth() / width);
    // With '0' as start character and 4 columns, '7' is cell 7: column 3, row 1.
    const int cell = digit - getStartChar();
    if (cell < 0) {
        return;
    }
    const eng::Rect rect(static_cast<float>(cell % columns * width),
                         static_cast<float>(cell / columns * height), static_cast<float>(width),
                         static_cast<float>(height));
    eng::Sprite* copy = eng::Sprite::createWithTexture(charMap, rect);
    copy->setScale(1);
    copy->setPosition(static_cast<float>(width * position + width / 2), static_cast<float>(height / 2));
    // In a three-digit text the first digit has k = 3, so it lasts 0.6 s and grows to scale 2.65.
    const int k = length - position;
    addChild(copy, k);
    const float seconds = 0.3f + 0.1f * static_cast<float>(k);
    copy->setOpacity(150);
    copy->runAction(eng::ScaleTo::create(seconds, 2.5f + 0.05f * static_cast<float>(k)));
    // Removal follows the fade, so finished copies do not pile up as children.
    copy->runAction(eng::Sequence::create({eng::FadeOut::create(seconds), eng::RemoveSelf::create()}));
}
