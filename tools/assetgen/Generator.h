#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/DefsFile.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/SoundSet.h"
#include "tools/assetgen/TextPainter.h"
#include "tools/assetgen/TileSet.h"
#include "tools/assetgen/UiSet.h"

// One run of the asset generator: reads every definition file, checks it,
// then writes the tiles, the interface pictures and the sounds (or the
// contact sheet). Every problem is reported as one line naming the file and
// line; the run then fails without writing.
class Generator {
public:
    explicit Generator(CommandLine options) : m_kOptions(std::move(options)) {}

    // Process exit status: 0 on success; messages go to stderr, the summary to stdout.
    int run();

private:
    struct Painters;

    bool loadDefinitions();
    // painters is null when pictures are not asked for.
    int writeAssets(const Painters* painters, const std::vector<UiSet::Job>& jobs);
    int writeContactSheet(const Painters& painters, const std::vector<UiSet::Job>& jobs, TextPainter& text);
    void report(const std::vector<std::string>& problems) const;

    CommandLine m_kOptions;
    std::optional<DefsFile> m_kStyle, m_kTiles, m_kForms, m_kUi, m_kSounds;
    std::unique_ptr<Palette> m_pPalette;
    TileSet m_kTileSet;
    SoundSet m_kSoundSet;
};
