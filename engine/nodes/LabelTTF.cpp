#include "engine/nodes/LabelTTF.h"

#include "engine/core/Log.h"
#include "engine/nodes/FontLibrary.h"
#include "engine/render/Image.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// Copies `from` into `to` with its top-left corner at (x, y), cutting what falls outside.
void blit(const Image& from, Image& to, int x, int y) {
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
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_initialised = true;
    render();
    return true;
}

LabelTTF::~LabelTTF() {
    if (m_textTexture != nullptr) {
        m_textTexture->release();
    }
}

template <typename T>
void LabelTTF::change(T& field, const T& value) {
    if (field == value) {
        return;
    }
    field = value;
    if (m_initialised) {
        render();
    }
}

void LabelTTF::setString(const std::string& text) {
    change(m_text, text);
}

void LabelTTF::setFontName(const std::string& fontName) {
    change(m_fontName, fontName);
}

void LabelTTF::setFontSize(float size) {
    change(m_fontSize, size);
}

void LabelTTF::setDimensions(Size dimensions) {
    change(m_dimensions, dimensions);
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    change(m_hAlignment, alignment);
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    change(m_vAlignment, alignment);
}

void LabelTTF::setTextColor(Color4B color) {
    change(m_textColor, color);
}

void LabelTTF::render() {
    ++m_renderCount;
    std::unique_ptr<Image> text;
    int pixelSize = static_cast<int>(std::lround(m_fontSize));
    TTF_Font* font = m_text.empty() ? nullptr : FontLibrary::instance().font(m_fontName, pixelSize);
    if (font != nullptr) {
        TTF_SetFontWrappedAlign(font, wrappedAlign(m_hAlignment));
        SDL_Color color{m_textColor.r, m_textColor.g, m_textColor.b, m_textColor.a};
        Uint32 wrap = m_dimensions.width > 0 ? static_cast<Uint32>(std::ceil(m_dimensions.width)) : 0;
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
    if (text == nullptr || boxWidth < 1 || boxHeight < 1) {
        setTexture(static_cast<Texture*>(nullptr));
        setContentSize({static_cast<float>(boxWidth), static_cast<float>(boxHeight)});
        return;
    }

    std::unique_ptr<Image> picture;
    if (boxWidth == textWidth && boxHeight == textHeight) {
        picture = std::move(text);
    } else {
        picture = Image::create(boxWidth, boxHeight);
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
    if (m_textTexture == nullptr) {
        m_textTexture = Texture::createWithImage(std::move(picture));
        m_textTexture->retain();
    } else {
        m_textTexture->setImage(std::move(picture));
    }
    setTexture(m_textTexture);
}

}  // namespace eng
