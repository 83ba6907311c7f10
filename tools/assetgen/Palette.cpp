/*
 * Builds a table of named colours from the style records and answers lookups from it; a failed
 * lookup leaves a note and returns a visible substitute, so drawing can go on.
 */
#include "tools/assetgen/Palette.h"

namespace {

const Colour kUnknown{1, 0, 1, 1};

}  // namespace

Palette::Palette(const DefsFile& style) {
    for (const DefRecord* r : style.all("colour")) {
        std::optional<Colour> c = Colour::parse(r->word(1));
        if (!c) {
            m_kProblems.push_back(r->where + ": expected colour NAME #rrggbb");
            continue;
        }
        // A name defined twice keeps its last colour.
        m_kColours[r->word(0)] = *c;
    }
}

// Failures are noted on the record, not in problems(), so the caller has to check the record
// afterwards.
Colour Palette::get(const std::string& nameOrHex, const DefRecord& record) const {
    if (!nameOrHex.empty() && nameOrHex[0] == '#') {
        std::optional<Colour> c = Colour::parse(nameOrHex);
        if (c)
            return *c;
        record.note("bad colour " + nameOrHex);
        return kUnknown;
    }
    auto it = m_kColours.find(nameOrHex);
    if (it == m_kColours.end()) {
        record.note("unknown colour name " + nameOrHex);
        return kUnknown;
    }
    return it->second;
}

Colour Palette::named(const std::string& name) const {
    auto it = m_kColours.find(name);
    if (it == m_kColours.end()) {
        m_kProblems.push_back("style: the colour " + name + " is not defined");
        return kUnknown;
    }
    return it->second;
}
