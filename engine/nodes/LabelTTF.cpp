/*
 * Keeps a sprite's texture in step with a text and its font settings. Setters go through change(),
 * which marks the picture stale and, where the size may differ, calls fitContent() to measure the
 * text by retracing SDL_ttf's line breaking. draw() and getTexture() call refresh(), which runs
 * render() if the picture is stale. When the text cannot be measured reliably, fitContent()
 * renders at once and takes the size from the result.
 */
#include "engine/nodes/LabelTTF.h"

#include "engine/core/Log.h"
#include "engine/nodes/FontLibrary.h"
#include "engine/render/Image.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace eng {
namespace {

// Copies `from` into `to` with its top-left corner at (x, y), cutting what falls outside.
void blit(const Image& from, Image& to, int x, int y) {
    // A negative x skips source columns. With x = -3, a source 10 wide and a target 5 wide, left
    // is 3 and right is 8, so source columns 3 to 7 land in target columns 0 to 4. Rows are cut
    // the same way in the loop.
    int left = std::max(0, -x);
    int right = std::min(from.width(), to.width() - x);
    if (right <= left) {
        return;
    }
    for (int row = std::max(0, -y); row < from.height() && row + y < to.height(); ++row) {
        std::memcpy(to.pixels() + (row + y) * to.pitch() + (x + left) * 4,
                    from.pixels() + row * from.pitch() + left * 4, static_cast<size_t>(right - left) * 4);
    }
}

int wrappedAlign(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

// The code of the UTF-8 character starting at `at` and its length in bytes; length 0 when the bytes
// there are no valid UTF-8 (SDL_ttf's own reading of such bytes is not followed).
std::pair<uint32_t, size_t> character(const std::string& text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // A lead byte from 0x80 to 0xBF is a continuation byte and cannot start a character, hence
    // length 0. The size check below must come before the loop that reads the following bytes.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        return {0, 0};
    }
    // The mask drops the length marker from the lead byte. For the bytes C3 A9, 0xC3 & 0x1F is 3,
    // and 3 << 6 | 0x29 gives 0xE9.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return {0, 0};
        }
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. Longer spellings of a
    // smaller code are refused, as are surrogates and codes past 0x10FFFF.
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {0, 0};
    }
    return {code, length};
}

bool isWrapDelimiter(uint32_t code) {
    return code == ' ' || code == '\t' || code == '\r' || code == '\n';
}

// Where SDL_ttf's wrapped drawing starts each line of `text`: it breaks after '\n' and, when
// wrapping, after '\r' and after the last delimiter that still fits (or inside a word that does
// not). Nothing when the text cannot be followed.
std::optional<std::vector<size_t>> lineStarts(TTF_Font* font, const std::string& text, int wrap) {
    std::vector<size_t> starts;
    // With neither a wrap width nor a break there is one line, so the text need not be decoded or
    // checked as UTF-8.
    if (wrap == 0 && text.find('\n') == std::string::npos) {
        starts.push_back(0);
        return starts;
    }
    size_t at = 0;
    // The body runs before the test, so there is at least one line. A break at the very end opens
    // no further line: "a\nb\n" gives starts 0 and 2.
    do {
        starts.push_back(at);
        int fits = 0;
        if (wrap > 0) {
            int extent = 0;
            if (TTF_MeasureUTF8(font, text.c_str() + at, wrap, &extent, &fits) != 0) {
                return std::nullopt;
            }
            // A width too narrow for a single character still takes one per line. Without
            // wrapping, fits stays 0, which count never equals once it has been raised, so only
            // '\n' ends a line.
            fits = std::max(fits, 1);
        }
        int count = 0;
        size_t afterDelimiter = std::string::npos;
        while (at < text.size()) {
            auto [code, length] = character(text, at);
            if (length == 0) {
                return std::nullopt;
            }
            at += length;
            if (code == 0xFEFF || code == 0xFFFE) {
                continue;  // byte order marks take no place
            }
            ++count;
            if (wrap > 0 ? isWrapDelimiter(code) : code == '\n') {
                afterDelimiter = at;
                if (code == '\n' || code == '\r') {
                    break;
                }
            }
            // For "ab cd" with room for 4 characters, count reaches 4 after 'c'; the line is cut
            // back to offset 3, just after the space, and the next one starts at 'c'. Without a
            // delimiter the break stays inside the word.
            if (count == fits && at < text.size()) {  // a line that ends the text is never cut back
                if (afterDelimiter != std::string::npos) {
                    at = afterDelimiter;
                }
                break;
            }
        }
    } while (at < text.size());
    return starts;
}

// The size of the picture TTF_RenderUTF8_Blended_Wrapped draws of `text` (not empty), (0, 0) when
// it draws none; nothing when the text cannot be followed. Wrapped text is given the wrap's width:
// its picture lies in a box that wide.
std::optional<Size> measure(TTF_Font* font, const std::string& text, int wrap) {
    int width = 0;
    int height = 0;
    // This measures the whole text as a single line. Its height serves as the line height below;
    // its width is replaced when the text wraps or has several lines.
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
        return std::nullopt;
    }
    if (width == 0) {
        return Size{};
    }
    std::optional<std::vector<size_t>> starts = lineStarts(font, text, wrap);
    if (!starts) {
        return std::nullopt;
    }
    size_t lines = starts->size();
    if (wrap > 0) {
        width = wrap;
    } else if (lines > 1) {
        width = 0;
        for (size_t i = 0; i < lines; ++i) {
            size_t end = i + 1 < lines ? (*starts)[i + 1] : text.size();
            if (end > (*starts)[i] && text[end - 1] == '\n') {
                --end;  // the line's own break is not measured
            }
            std::string line = text.substr((*starts)[i], end - (*starts)[i]);
            int lineWidth = 0;
            if (TTF_SizeUTF8(font, line.c_str(), &lineWidth, nullptr) == 0) {
                width = std::max(width, lineWidth);
            }
        }
        if (width == 0) {
            return Size{};  // lines of breaks only: SDL_ttf draws nothing
        }
    }
    int skip = TTF_FontLineSkip(font);
    // The first line takes the larger of its own height and the line skip, and each further line
    // adds one skip. A height of 20 with a skip of 22 and three lines gives 22 + 44 = 66.
    height = std::max(height, skip) + skip * static_cast<int>(lines - 1);
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

// Rounded up like the box in fitContent() and render(), so the wrap width and box width agree:
// 100.2 becomes 101. The result 0 means breaking at '\n' alone.
int wrapWidth(Size dimensions) {
    return dimensions.width > 0 ? static_cast<int>(std::ceil(dimensions.width)) : 0;
}

}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    return finishCreate(label,
                        label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!init()) {
        return false;
    }
    // The fields are set directly rather than through the setters, so the text is measured once,
    // after all of them are in place.
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_initialised = true;
    m_stale = true;
    fitContent();
    return true;
}

LabelTTF::~LabelTTF() {
    if (m_textTexture != nullptr) {
        m_textTexture->release();
    }
}

// Stores a new value and schedules a redraw. An equal value returns early, so setting the same
// text every frame costs no measuring or drawing. Before initWithString() has finished, the value
// is stored and nothing more.
template <typename T>
void LabelTTF::change(T& field, const T& value, bool resize) {
    if (field == value) {
        return;
    }
    field = value;
    if (m_initialised) {
        m_stale = true;
        if (resize) {
            fitContent();
        }
    }
}

void LabelTTF::setString(const std::string& text) {
    change(m_text, text, true);
}

void LabelTTF::setFontName(const std::string& fontName) {
    change(m_fontName, fontName, true);
}

void LabelTTF::setFontSize(float size) {
    change(m_fontSize, size, true);
}

void LabelTTF::setDimensions(Size dimensions) {
    change(m_dimensions, dimensions, true);
}

// Alignment moves the text within a box whose size it does not affect, so the content size is not
// measured again.
void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    change(m_hAlignment, alignment, false);
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    change(m_vAlignment, alignment, false);
}

// The colour is drawn into the glyphs, so a change needs a new picture but leaves the size alone.
void LabelTTF::setTextColor(Color4B color) {
    change(m_textColor, color, false);
}

Texture* LabelTTF::getTexture() const {
    // Drawing on demand only brings the picture up to date with fields already set.
    const_cast<LabelTTF*>(this)->refresh();
    return Sprite::getTexture();
}

// The refresh must come first, so that the sprite draws the picture of the current fields.
void LabelTTF::draw(Renderer& renderer, const Affine& world) {
    refresh();
    Sprite::draw(renderer, world);
}

void LabelTTF::fitContent() {
    bool fixedWidth = m_dimensions.width > 0;
    bool fixedHeight = m_dimensions.height > 0;
    Size box{fixedWidth ? std::ceil(m_dimensions.width) : 0,
             fixedHeight ? std::ceil(m_dimensions.height) : 0};
    // A box fixed in both directions or an empty text settles the size without a font. A fixed
    // side keeps its rounded dimension; a free side takes the measured one.
    if (!(fixedWidth && fixedHeight) && !m_text.empty()) {
        TTF_Font* font = FontLibrary::instance().font(m_fontName, static_cast<int>(std::lround(m_fontSize)));
        // A missing font counts as an empty size, not as a failed measurement, so it does not lead
        // to the immediate rendering below.
        std::optional<Size> text = font == nullptr ? Size{} : measure(font, m_text, wrapWidth(m_dimensions));
        if (!text) {
            // The picture is drawn right here, so the next refresh() must not draw it again.
            m_stale = false;
            setContentSize(render());
            return;
        }
        box.width = fixedWidth ? box.width : text->width;
        box.height = fixedHeight ? box.height : text->height;
    }
    setContentSize(box);
}

// Several changes between two draws lead to one rendering, as they share the same flag. The size
// render() returns is ignored here, and the content size from before the call is put back.
void LabelTTF::refresh() {
    if (!m_stale) {
        return;
    }
    m_stale = false;
    // The content size was measured, or set since by the owner; the picture fills it.
    Size size = getContentSize();
    render();
    setContentSize(size);
}

Size LabelTTF::render() {
    ++m_renderCount;
    std::unique_ptr<Image> text;
    int pixelSize = static_cast<int>(std::lround(m_fontSize));
    TTF_Font* font = m_text.empty() ? nullptr : FontLibrary::instance().font(m_fontName, pixelSize);
    if (font != nullptr) {
        // SDL_ttf keeps the alignment as state of the font rather than taking it as an argument,
        // so it is set before each drawing; another label may have used the same font with a
        // different one.
        TTF_SetFontWrappedAlign(font, wrappedAlign(m_hAlignment));
        SDL_Color color{m_textColor.r, m_textColor.g, m_textColor.b, m_textColor.a};
        auto wrap = static_cast<Uint32>(wrapWidth(m_dimensions));
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, m_text.c_str(), color, wrap);
        if (surface == nullptr) {
            log("LabelTTF: cannot draw \"%s\": %s", m_text.c_str(), TTF_GetError());
        } else {
            text = Image::fromSurface(surface);
        }
    }
    int textWidth = text ? text->width() : 0;
    int textHeight = text ? text->height() : 0;
    int boxWidth = m_dimensions.width > 0 ? static_cast<int>(std::ceil(m_dimensions.width)) : textWidth;
    int boxHeight = m_dimensions.height > 0 ? static_cast<int>(std::ceil(m_dimensions.height)) : textHeight;
    Size box{static_cast<float>(boxWidth), static_cast<float>(boxHeight)};
    // Without a picture the texture is cleared, but the box is still returned, so fixed dimensions
    // hold even for an empty text or a missing font.
    if (text == nullptr || boxWidth < 1 || boxHeight < 1) {
        setTexture(static_cast<Texture*>(nullptr));
        return box;
    }

    std::unique_ptr<Image> picture;
    if (boxWidth == textWidth && boxHeight == textHeight) {
        picture = std::move(text);
    } else {
        picture = Image::create(boxWidth, boxHeight);
        // Offsets go negative when the text is larger than the box, and blit() cuts the excess. A
        // text 30 high centred in a box 20 high gets y = -5 and loses 5 rows at the top and 5 at
        // the bottom.
        int x = 0;
        if (m_hAlignment == TextHAlignment::Center) {
            x = (boxWidth - textWidth) / 2;
        } else if (m_hAlignment == TextHAlignment::Right) {
            x = boxWidth - textWidth;
        }
        int y = 0;  // rows from the top
        if (m_vAlignment == TextVAlignment::Center) {
            y = (boxHeight - textHeight) / 2;
        } else if (m_vAlignment == TextVAlignment::Bottom) {
            y = boxHeight - textHeight;
        }
        blit(*text, *picture, x, y);
    }
    // One texture object serves the label for its whole life: it is retained once, and later
    // renderings replace its image. It stays held while the sprite shows no texture.
    if (m_textTexture == nullptr) {
        m_textTexture = Texture::createWithImage(std::move(picture));
        m_textTexture->retain();
    } else {
        m_textTexture->setImage(std::move(picture));
    }
    setTexture(m_textTexture);
    return box;
}

}  // namespace eng
