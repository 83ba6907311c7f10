#pragma once

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

// Finds and opens the TrueType fonts labels draw with. A font name is either
// a font file (a resource name or a full path ending in .ttf, .ttc or .otf)
// or a family ("Arial"). Families, and files that cannot be opened, come from
// the system font: the override file when one is set (the setting
// kFontFileSetting), otherwise fontconfig's best match for the family that
// covers Chinese (":lang=zh-cn"), so that Chinese text never shows as boxes.
// Opened fonts are kept for the run. Main thread only.
namespace eng {

class SettingsStore;

class FontLibrary {
public:
    // The settings key of the override font file (a full path).
    static constexpr const char* kFontFileSetting = "FontFile";

    static FontLibrary& instance();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The system font file to use instead of fontconfig's choice; empty: none.
    void setOverrideFile(const std::string& path);
    // Takes the override from the settings store, when it holds one.
    void applySettings(const SettingsStore& settings);

    // The file a font name resolves to; empty when there is none at all.
    std::string fileFor(const std::string& fontName);
    // The font of that name at `pixelSize`; null (logged) when no font can be opened.
    TTF_Font* font(const std::string& fontName, int pixelSize);

    // Closes every font and forgets what was looked up (tests).
    void reset();

private:
    FontLibrary() = default;
    std::string systemFile(const std::string& family);
    TTF_Font* open(const std::string& file, int pixelSize);

    std::string m_override;
    std::map<std::string, std::string> m_systemFiles;          // by family
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;  // by file and size; owned, null when it failed
    bool m_ttfReady = false;
    bool m_overrideMissingLogged = false;
    bool m_fontconfigUsed = false;  // its caches are freed at exit
};

}  // namespace eng
