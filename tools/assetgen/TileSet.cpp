/*
 * Turns the tile and form records into two lists, then renders each form's back and, where the
 * form has faces, each tile in that form. Loading notes problems and carries on, so one run
 * reports them all. A faulty record still lands in its list, so generate should run only after
 * load has returned true.
 */
#include "tools/assetgen/TileSet.h"

#include <cstdlib>

namespace {

const char* const kKinds[] = {"circles", "characters", "bamboos", "wind", "dragon", "flower"};
const char* const kLooks[] = {"laid", "back", "side"};

// The array is taken by reference so that its length is deduced, and names can be added to a list
// without touching a count.
template <size_t N>
bool oneOf(const std::string& v, const char* const (&list)[N]) {
    for (const char* item : list) {
        if (v == item)
            return true;
    }
    return false;
}

}  // namespace

bool TileSet::load(const DefsFile& tiles, const DefsFile& forms, std::vector<std::string>& problems) {
    for (const DefRecord* r : tiles.all("tile")) {
        TileDef t;
        std::string code = r->word(0);
        char* end = nullptr;
        // Base 0 reads the usual C prefixes: "0x15", "21" and "025" all mean 21. A leftover
        // character at end marks a malformed number.
        t.code = static_cast<int>(std::strtol(code.c_str(), &end, 0));
        if (code.empty() || *end != '\0' || t.code <= 0 || t.code > 0xFF)
            r->note("bad tile code " + code);
        t.kind = r->word(1);
        if (!oneOf(t.kind, kKinds))
            r->note("unknown tile kind " + t.kind);
        // The face is taken from the code and not read separately, so the two cannot disagree:
        // 0x15 gives 5.
        t.face = t.code & 0x0F;
        t.text = r->text("text");
        t.ink = r->text("ink");
        t.number = r->text("number");
        t.frame = r->text("frame") == "yes";
        // In effect, everything but circles, bamboos and framed tiles. An unknown kind is asked
        // for text too.
        bool needsText = t.kind == "characters" || t.kind == "flower" ||
                         (t.kind != "circles" && t.kind != "bamboos" && !t.frame);
        if (needsText && t.text.empty())
            r->note("this tile kind needs text=");
        if ((t.kind == "wind" || t.kind == "dragon" || t.kind == "flower") && t.ink.empty())
            r->note("needs ink=");
        // Copied after the checks, so the notes made above are included.
        problems.insert(problems.end(), r->problems().begin(), r->problems().end());
        m_kTiles.push_back(t);
    }
    for (const DefRecord* r : forms.all("form")) {
        TileForm f;
        f.name = r->word(0);
        f.prefix = r->need("prefix");
        f.look = r->text("look", "laid");
        if (!oneOf(f.look, kLooks))
            r->note("unknown look " + f.look);
        f.width = static_cast<int>(r->needNumber("w"));
        f.height = static_cast<int>(r->needNumber("h"));
        f.depth = static_cast<int>(r->number("depth", 0));
        f.cap = static_cast<int>(r->number("cap", 0));
        f.turn = static_cast<int>(r->number("turn", 0));
        f.mirror = r->text("mirror") == "yes";
        f.faces = r->text("faces", "yes") == "yes";
        // Cap and edge together must stay below half the height. At height 100, 20 + 29 passes and
        // 20 + 30 is refused.
        if (f.width < 8 || f.height < 8 || f.depth < 0 || f.depth >= f.height / 2 || f.cap < 0 ||
            f.cap + f.depth >= f.height / 2)
            r->note("implausible size");
        problems.insert(problems.end(), r->problems().begin(), r->problems().end());
        m_kForms.push_back(f);
    }
    if (m_kTiles.empty())
        problems.push_back("tiles: no tile defined");
    if (m_kForms.empty())
        problems.push_back("forms: no form defined");
    // Entries already in the list when load is called also make this false.
    return problems.empty();
}

bool TileSet::generate(const TileArt& art, Output& out, std::string& error) const {
    for (const TileForm& form : m_kForms) {
        std::string backName = form.prefix + "00.png";
        // The output is asked first, so an unwanted picture is never rendered.
        if (out.wants(backName) && !out.png(backName, art.back(form), error))
            return false;
        // Placed after the back, which forms without faces still need.
        if (!form.faces)
            continue;
        for (const TileDef& tile : m_kTiles) {
            std::string name = form.prefix + tile.fileCode() + ".png";
            if (out.wants(name) && !out.png(name, art.face(form, tile), error))
                return false;
        }
    }
    return true;
}
