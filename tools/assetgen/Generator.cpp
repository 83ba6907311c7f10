/*
 * Turns five definition files into either a set of asset files or one contact sheet, and yields
 * the process exit status. run() must load the definitions first, because the later steps
 * dereference the palette and the optional files filled there. The drawing objects and the
 * interface jobs are built only when pictures or a sheet are wanted, and then one of the two
 * writers receives them. Problems go to stderr, and a stage that fails ends the run with 1.
 */
#include "tools/assetgen/Generator.h"

#include <algorithm>
#include <cstdio>

#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/SceneArt.h"
#include "tools/assetgen/UiArt.h"
#include "tools/assetgen/UiSet.h"

namespace {

constexpr int kSheetWidth = 2400;

}  // namespace

void Generator::report(const std::vector<std::string>& problems) const {
    for (const std::string& p : problems)
        std::fprintf(stderr, "assetgen: %s\n", p.c_str());
}

bool Generator::loadDefinitions() {
    std::vector<std::string> problems;
    // Collects the error instead of returning, so one run names every file that cannot be loaded.
    auto load = [&](const char* name, std::optional<DefsFile>& into) {
        std::string error;
        into = DefsFile::load(m_kOptions.defsDir + "/" + name, error);
        if (!into)
            problems.push_back(error);
    };
    load("style.txt", m_kStyle);
    load("tiles.txt", m_kTiles);
    load("forms.txt", m_kForms);
    load("ui.txt", m_kUi);
    load("sounds.txt", m_kSounds);
    // The steps below dereference the loaded files, so they run only when all five are there.
    if (problems.empty()) {
        m_pPalette = std::make_unique<Palette>(*m_kStyle);
        // The list is still empty here, so the assignment drops nothing; placed after the two set
        // loads it could wipe their problems.
        problems = m_pPalette->problems();
        m_kTileSet.load(*m_kTiles, *m_kForms, problems);
        m_kSoundSet.load(*m_kSounds, problems);
    }
    report(problems);
    return problems.empty();
}

// Everything that draws, built once the font is open.
struct Generator::Painters {
    // Members are built in the order of their declaration below, not of this list: face has to
    // precede art, and ui and scene have to precede uiSet, which is given both.
    Painters(const Palette& palette, TextPainter& text)
        : face(palette, text),
          art(palette, face),
          ui(text, palette.named("ui_white"), palette.named("ui_shadow")),
          scene(text, palette.named("ui_shadow")),
          uiSet(palette, ui, scene) {}

    TileFace face;
    TileArt art;
    UiArt ui;
    SceneArt scene;
    UiSet uiSet;
};

int Generator::run() {
    if (!loadDefinitions())
        return 1;
    // Declared before painters so that it is destroyed after them; SceneArt keeps a reference to
    // it.
    std::unique_ptr<TextPainter> text;
    std::unique_ptr<Painters> painters;
    std::vector<UiSet::Job> jobs;
    if (m_kOptions.pictures || !m_kOptions.contactSheet.empty()) {
        std::string error;
        text = TextPainter::open(error);
        if (!text) {
            report({error});
            return 1;
        }
        painters = std::make_unique<Painters>(*m_pPalette, *text);
        std::vector<std::string> problems;
        jobs = painters->uiSet.jobs(*m_kUi, problems);
        if (!problems.empty()) {
            report(problems);
            return 1;
        }
    }
    // painters is null only when pictures are off and no sheet is asked for, so the dereference
    // for the sheet is valid.
    int status = m_kOptions.contactSheet.empty() ? writeAssets(painters.get(), jobs)
                                                 : writeContactSheet(*painters, jobs, *text);
    // Palette::named can note missing colours after loadDefinitions has looked at the list, for
    // example while the painters are built. It is therefore read again here and turns a 0 into a
    // 1.
    if (status == 0 && !m_pPalette->problems().empty()) {
        report(m_pPalette->problems());
        return 1;
    }
    return status;
}

int Generator::writeAssets(const Painters* painters, const std::vector<UiSet::Job>& jobs) {
    Output out(m_kOptions.outDir, m_kOptions.only);
    std::string error;
    // The pictures test comes first because painters may be null without it. The first failure
    // ends the run, and files written before it stay.
    if (m_kOptions.pictures &&
        (!m_kTileSet.generate(painters->art, out, error) || !UiSet::generate(jobs, out, error))) {
        report({error});
        return 1;
    }
    if (m_kOptions.sounds && !SoundSet::generate(m_kSoundSet.jobs(), out, error)) {
        report({error});
        return 1;
    }
    std::printf("assetgen: wrote %zu files below %s\n", out.written().size(), out.root().c_str());
    return 0;
}

int Generator::writeContactSheet(const Painters& painters, const std::vector<UiSet::Job>& jobs,
                                 TextPainter& text) {
    const TileArt& art = painters.art;
    // --only limits the sheet as it limits a run.
    const Output filter("", m_kOptions.only);
    ContactSheet sheet(kSheetWidth);
    for (const TileForm& form : m_kTileSet.forms()) {
        std::vector<Canvas> pictures;
        if (form.faces) {
            for (const TileDef& tile : m_kTileSet.tiles()) {
                if (filter.wants(form.prefix + tile.fileCode() + ".png"))
                    pictures.push_back(art.face(form, tile));
            }
        }
        if (filter.wants(form.prefix + "00.png"))
            pictures.push_back(art.back(form));
        if (!pictures.empty())
            sheet.section(form.name + "  " + form.prefix, std::move(pictures));
    }
    // Everything else, grouped by kind, in definition order; backgrounds and pages are shown reduced.
    std::vector<std::string> kinds;
    // The linear search keeps the kinds in order of first appearance, which a sorted set would
    // lose.
    for (const UiSet::Job& job : jobs) {
        if (std::find(kinds.begin(), kinds.end(), job.kind) == kinds.end())
            kinds.push_back(job.kind);
    }
    for (const std::string& kind : kinds) {
        std::vector<Canvas> pictures;
        for (const UiSet::Job& job : jobs) {
            if (job.kind != kind || !filter.wants(job.path))
                continue;
            Canvas c = job.draw();
            // A 1200 by 800 picture gets s = 0.5 and becomes 600 by 400, drawn round its centre at
            // 300, 200.
            if (c.width() > 600) {
                float s = 600.0f / c.width();
                Canvas small(600, static_cast<int>(c.height() * s));
                small.drawScaled(c, 300, small.height() / 2.0f, s);
                c = std::move(small);
            }
            pictures.push_back(std::move(c));
        }
        if (!pictures.empty())
            sheet.section(kind, std::move(pictures));
    }
    std::string error;
    if (!sheet.render(text).savePng(m_kOptions.contactSheet, error)) {
        report({error});
        return 1;
    }
    std::printf("assetgen: contact sheet written to %s\n", m_kOptions.contactSheet.c_str());
    return 0;
}
