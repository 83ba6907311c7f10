#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/DefsFile.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/SceneArt.h"
#include "tools/assetgen/UiArt.h"

// The interface pictures of ui.txt: each line names a picture (or a family
// of pictures, such as a button's normal and pressed state or the frames of
// an effect) and how to draw it. Names are known before anything is drawn,
// so a partial run draws only what it writes.
class UiSet {
public:
    struct Job {
        std::string path;  // below the assets folder, with ".png"
        std::string kind;  // the line's kind word
        std::function<Canvas()> draw;
    };

    UiSet(const Palette& palette, const UiArt& ui, const SceneArt& scene)
        : m_kPalette(palette), m_kUi(ui), m_kScene(scene) {}

    // The pictures of every line; problems collects malformed lines.
    std::vector<Job> jobs(const DefsFile& defs, std::vector<std::string>& problems) const;
    // Draws and writes the jobs the output wants; false with error set on failure.
    static bool generate(const std::vector<Job>& jobs, Output& out, std::string& error);

private:
    void add(const DefRecord& r, std::vector<Job>& out) const;

    const Palette& m_kPalette;
    const UiArt& m_kUi;
    const SceneArt& m_kScene;
};
