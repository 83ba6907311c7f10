/*
 * Turns a font name and pixel size into an open SDL_ttf font. font() asks fileFor() for a path,
 * which comes from the resource files or from systemFile(), and open() loads it. Two caches sit in
 * between: family to file, and file plus size to font. Both also remember failures, so a missing
 * font is not searched for or opened again until reset().
 */
#include "engine/nodes/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cctype>

namespace eng {
namespace {

// Ignores case in `text` only, so the suffix must be given in lower case: "Title.TTF" ends with
// ".ttf". The cast to unsigned char is needed because tolower is undefined for negative values,
// which bytes of UTF-8 names can be.
bool endsWith(const std::string& text, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    if (text.size() < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) {
            return false;
        }
    }
    return true;
}

bool isFontFile(const std::string& name) {
    return endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf");
}

// The file fontconfig picks for `pattern`, and whether it covers Chinese.
std::pair<std::string, bool> match(const std::string& pattern) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (wanted == nullptr) {
        return {};
    }
    // fontconfig expects both substitutions, the configured rules and then the defaults, before
    // FcFontMatch.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    std::pair<std::string, bool> answer;
    if (found != nullptr) {
        FcChar8* file = nullptr;
        // The string belongs to `found`, so it is copied into the answer before the pattern is
        // destroyed.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
            answer.first = reinterpret_cast<const char*>(file);
        }
        FcLangSet* langs = nullptr;
        answer.second = FcPatternGetLangSet(found, FC_LANG, 0, &langs) == FcResultMatch &&
                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(wanted);
    return answer;
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::~FontLibrary() {
    reset();
    if (m_fontconfigUsed) {
        FcFini();
    }
}

// Closes the fonts themselves, so pointers handed out by font() earlier must not be used
// afterwards. Null entries stand for failed attempts and have nothing to close. The override is
// dropped as well.
void FontLibrary::reset() {
    for (auto& [key, font] : m_fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    m_fonts.clear();
    m_systemFiles.clear();
    m_override.clear();
}

// Open fonts can stay, since they are stored by file; the next lookup simply resolves to another
// path. Clearing the flag lets a missing new file be logged once.
void FontLibrary::setOverrideFile(const std::string& path) {
    m_override = path;
    m_overrideMissingLogged = false;
}

void FontLibrary::applySettings(const SettingsStore& settings) {
    std::string file = settings.getString(kFontFileSetting);
    if (!file.empty()) {
        setOverrideFile(file);
    }
}

// The override is checked before the cache and never stored in it, so it holds for every family
// and setting or clearing it takes effect at once.
std::string FontLibrary::systemFile(const std::string& family) {
    if (!m_override.empty()) {
        if (FileUtils::instance().exists(m_override)) {
            return FileUtils::instance().fullPath(m_override);
        }
        if (!m_overrideMissingLogged) {
            log("FontLibrary: the font file \"%s\" of the setting %s is missing; using the system font",
                m_override.c_str(), kFontFileSetting);
            m_overrideMissingLogged = true;
        }
    }
    auto known = m_systemFiles.find(family);
    if (known != m_systemFiles.end()) {
        return known->second;
    }
    m_fontconfigUsed = true;
    auto [file, coversChinese] = match(family + ":lang=zh-cn");
    // The best match for a family may lack Chinese. The family is then dropped and only the
    // language is asked for, so the whole label uses that other font.
    if (!coversChinese) {
        file = match(":lang=zh-cn").first;
    }
    if (file.empty()) {
        log("FontLibrary: fontconfig knows no font for \"%s\"", family.c_str());
    }
    // An empty result is stored too, which keeps the message above to one per family.
    m_systemFiles[family] = file;
    return file;
}

std::string FontLibrary::fileFor(const std::string& fontName) {
    if (isFontFile(fontName)) {
        std::string path = FileUtils::instance().fullPath(fontName);
        if (!path.empty()) {
            return path;
        }
        log("FontLibrary: no font file \"%s\"; using the system font", fontName.c_str());
        return systemFile("");
    }
    return systemFile(fontName);
}

// A failed TTF_Init is not remembered and is tried again on the next call, whereas a file that
// fails to open is stored as null and reported once per size.
TTF_Font* FontLibrary::open(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
        return it->second;
    }
    if (!m_ttfReady) {
        if (TTF_Init() != 0) {
            log("FontLibrary: SDL_ttf cannot start: %s", TTF_GetError());
            return nullptr;
        }
        m_ttfReady = true;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (font == nullptr) {
        log("FontLibrary: cannot open the font \"%s\": %s", file.c_str(), TTF_GetError());
    }
    m_fonts[key] = font;
    return font;
}

TTF_Font* FontLibrary::font(const std::string& fontName, int pixelSize) {
    if (pixelSize < 1) {
        return nullptr;
    }
    std::string file = fileFor(fontName);
    TTF_Font* font = file.empty() ? nullptr : open(file, pixelSize);
    // Only file names get this second try: a family has already been through systemFile(). If the
    // fallback is the file that just failed, opening it again would be pointless.
    if (font == nullptr && isFontFile(fontName)) {
        // A file that exists but is no font: the system font stands in.
        std::string fallback = systemFile("");
        if (!fallback.empty() && fallback != file) {
            font = open(fallback, pixelSize);
        }
    }
    return font;
}

}  // namespace eng
