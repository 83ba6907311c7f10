/*
 * Finds a Chinese font through fontconfig and renders text with SDL_ttf into canvases cropped to
 * their visible pixels. Callers start with open, which hands out a painter only after a trial font
 * has loaded. Drawing runs from drawFit through renderFit and render to glyphs, which takes fonts
 * from a cache keyed by size. The cached fonts carry style settings that glyphs changes, so one
 * painter must not be used from two threads at once.
 */
#include "tools/assetgen/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// A character every tile set needs; a font without it cannot draw the tiles.
constexpr FcChar32 kProbe = 0x842C;  // 萬

// Crops a canvas to the pixels that carry ink.
Canvas cropToInk(const Canvas& c) {
    int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (c.pixel(x, y).a > 0.0f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    // Nothing visible was found, as with a text of spaces.
    if (x1 < 0)
        return Canvas();
    // The bounds are inclusive: ink in columns 3 to 7 is 5 wide.
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x)
            out.blend(x - x0, y - y0, c.pixel(x, y), 1.0f);
    }
    return out;
}

}  // namespace

std::unique_ptr<TextPainter> TextPainter::open(std::string& error) {
    if (!FcInit()) {
        error = "fontconfig cannot be initialised";
        return nullptr;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    // Both substitutions must precede the match, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    int index = 0;
    bool hasCjk = false;
    if (match != nullptr) {
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // Copied now because the string belongs to the match, which is destroyed below.
            path = reinterpret_cast<const char*>(file);
        }
        // A collection file holds several faces; without an index the first is used.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) {
            // Fontconfig returns the nearest font even when none covers the language, so the glyph
            // itself is checked.
            hasCjk = FcCharSetHasChar(charset, kProbe);
        }
        FcPatternDestroy(match);
    }
    if (path.empty() || !hasCjk || !std::filesystem::exists(path)) {
        FcFini();
        error =
            "no CJK font found through fontconfig (pattern :lang=zh-cn); install the Debian package "
            "fonts-wqy-microhei";
        return nullptr;
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        FcFini();
        error = std::string("SDL_ttf cannot be initialised: ") + TTF_GetError();
        return nullptr;
    }
    // From here the destructor calls FcFini, so the failure path below must not.
    std::unique_ptr<TextPainter> painter(new TextPainter(path, index));
    if (painter->font(32) == nullptr) {
        error = "cannot open the CJK font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    return painter;
}

TextPainter::~TextPainter() {
    // Closing needs SDL_ttf still running, so the painter has to go before any TTF_Quit.
    for (auto& [size, f] : m_kFonts)
        TTF_CloseFont(f);
    FcFini();
}

TTF_Font* TextPainter::font(int pixelSize) {
    auto it = m_kFonts.find(pixelSize);
    if (it != m_kFonts.end())
        return it->second;
    TTF_Font* f = TTF_OpenFontIndex(m_kPath.c_str(), pixelSize, m_iIndex);
    // A failed open is not cached, so the next request for that size tries again.
    if (f != nullptr)
        m_kFonts[pixelSize] = f;
    return f;
}

Canvas TextPainter::glyphs(const std::string& utf8, int pixelSize, const Colour& colour, bool bold,
                           int outline) {
    TTF_Font* f = font(std::max(pixelSize, 1));
    if (f == nullptr || utf8.empty())
        return Canvas();
    // The font is shared between calls and keeps its settings, so the style is set each time and
    // the outline put back to 0 after rendering.
    TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontOutline(f, outline);
    // White is arbitrary: only the alpha is read, and the colour is applied when blending.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_SetFontOutline(f, 0);
    if (raw == nullptr)
        return Canvas();
    // Fixes the byte order in memory, so that byte 3 of a pixel is the alpha on any host.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr)
        return Canvas();
    Canvas out(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows may be padded, so they are stepped by pitch, not by width times 4.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            float a = row[x * 4 + 3] / 255.0f;
            if (a > 0)
                out.blend(x, y, colour, a);
        }
    }
    SDL_FreeSurface(rgba);
    return out;
}

Canvas TextPainter::render(const std::string& utf8, int pixelSize, const Style& style) {
    int outline = static_cast<int>(std::lround(style.outline));
    Canvas fillPart = glyphs(utf8, pixelSize, style.colour, style.bold, 0);
    if (outline <= 0)
        return cropToInk(fillPart);
    // The outline rendering is larger by the outline width on every side.
    Canvas both = glyphs(utf8, pixelSize, style.outlineColour, style.bold, outline);
    // Shifting the fill by the outline width lines the two up. Cropping waits until afterwards,
    // because it would discard the origin they share.
    both.draw(fillPart, outline, outline);
    return cropToInk(both);
}

Canvas TextPainter::renderFit(const std::string& utf8, float w, float h, int maxSize, const Style& style) {
    int lo = 4, hi = std::max(maxSize, 4);
    // The fallback: text too big even at size 4 is returned at that size and overflows the box.
    Canvas best = render(utf8, lo, style);
    while (lo <= hi) {
        // Binary search, relying on ink growing with size. With maxSize 20 and 13 the largest that
        // fits, it tries 12, 16, 14 and 13.
        int mid = (lo + hi) / 2;
        Canvas c = render(utf8, mid, style);
        if (c.width() <= w && c.height() <= h) {
            best = std::move(c);
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

void TextPainter::drawFit(Canvas& target, const std::string& utf8, float cx, float cy, float w, float h,
                          int maxSize, const Style& style) {
    Canvas ink = renderFit(utf8, w, h, maxSize, style);
    // Centres the ink itself: cx = 50 and ink 21 wide gives 39.5, rounded to 40.
    target.draw(ink, static_cast<int>(std::lround(cx - ink.width() / 2.0f)),
                static_cast<int>(std::lround(cy - ink.height() / 2.0f)));
}
