#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"
#include "tools/assetgen/DefsFile.h"

// The named colours of the style file ("colour NAME #rrggbb[aa]"), so that a
// restyle changes one line instead of every picture definition.
class Palette {
public:
    // Takes every "colour" record; malformed ones are noted on the record.
    explicit Palette(const DefsFile& style);

    // A name from the style file or a literal "#rrggbb[aa]"; an unknown
    // colour is noted on record and drawn magenta so it stands out.
    Colour get(const std::string& nameOrHex, const DefRecord& record) const;
    // A colour the drawing code itself relies on; unknown names are recorded
    // as problems of the style file.
    Colour named(const std::string& name) const;

    const std::vector<std::string>& problems() const { return m_kProblems; }

private:
    std::map<std::string, Colour> m_kColours;
    mutable std::vector<std::string> m_kProblems;
};
