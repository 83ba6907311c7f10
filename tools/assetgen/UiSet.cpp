/*
 * Turns picture definitions into a list of deferred drawing jobs, then runs the ones the output
 * asks for. Planning comes first: jobs() passes the records one by one to add(), which reads the
 * settings, notes mistakes on the record and stores closures that hold the settings by value.
 * Nothing is drawn until generate() calls a job's draw function and hands the canvas to the
 * output. The closures refer to the UiArt and SceneArt objects, so both must outlive the job list.
 */
#include "tools/assetgen/UiSet.h"

#include <sstream>

namespace {

// Empty items between separators are kept, so "a||b" gives "a", "" and "b". A trailing separator
// adds no empty item, and empty text gives an empty list. The separator is one byte; an ASCII one
// such as '|' cannot occur inside a multi-byte UTF-8 character.
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, sep))
        out.push_back(item);
    return out;
}

// The UTF-8 characters of text, one string each.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and pass them off
        // as ASCII in the next test.
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: '7' (0x37) takes 1 byte, while 東 starts with 0xE6 and
        // takes 3. This relies on text being valid UTF-8.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // substr stops at the end of text, so a character cut short yields the bytes that are left
        // and the loop then ends.
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::vector<UiSet::Job> UiSet::jobs(const DefsFile& defs, std::vector<std::string>& problems) const {
    std::vector<Job> out;
    for (const DefRecord& r : defs.records) {
        add(r, out);
        // Must come after add(), which notes problems on the record while reading it. They are
        // appended, so entries already in the caller's list stay.
        problems.insert(problems.end(), r.problems().begin(), r.problems().end());
    }
    return out;
}

// Noting a problem does not stop the line: a button with an unknown icon still gets its two jobs.
void UiSet::add(const DefRecord& r, std::vector<Job>& out) const {
    const std::string name = r.word(0);
    const std::string& k = r.kind;
    auto colour = [&](const char* key, const char* fallback) {
        return m_kPalette.get(r.text(key, fallback), r);
    };
    // The cast drops any fraction, so 12.7 becomes 12.
    auto size = [&](const char* key) { return static_cast<int>(r.needNumber(key)); };
    // The path is used as given. Kinds that make one picture pass the bare name, so there the
    // definition has to include ".png"; families add their own suffix and extension.
    auto push = [&](const std::string& path, std::function<Canvas()> draw) {
        out.push_back({path, k, std::move(draw)});
    };
    // Local references let the closures capture the art objects themselves. Using the members
    // inside a closure would capture this and tie the jobs to the lifetime of the UiSet.
    const UiArt& ui = m_kUi;
    const SceneArt& scene = m_kScene;

    if (k == "button") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_orange"), ink = colour("ink", "ui_white");
        std::string label = r.text("label"), shape = r.text("shape", "round"), icon = r.text("icon");
        if (!icon.empty() && !UiArt::knownIcon(icon))
            r.note("unknown icon " + icon);
        if (label.empty() && icon.empty())
            r.note("a button needs label= or icon=");
        // A button named "play" gives play_normal.png, then play_pressed.png, with the same
        // settings.
        for (bool pressed : {false, true}) {
            push(name + (pressed ? "_pressed.png" : "_normal.png"),
                 [=, &ui] { return ui.button(w, h, c, ink, label, shape, icon, pressed); });
        }
    } else if (k == "panel") {
        int w = size("w"), h = size("h");
        Colour fill = colour("fill", "panel_fill"), edge = colour("edge", "panel_edge");
        float radius = r.number("radius", 16);
        push(name, [=, &ui] { return ui.panel(w, h, fill, edge, radius); });
    } else if (k == "checkbox") {
        int s = size("size");
        Colour c = colour("colour", "ui_green");
        push(name + "_off.png", [=, &ui] { return ui.checkbox(s, c, false); });
        push(name + "_on.png", [=, &ui] { return ui.checkbox(s, c, true); });
    } else if (k == "toggle") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_green");
        push(name + "_on.png", [=, &ui] { return ui.toggle(w, h, c, true); });
        push(name + "_off.png", [=, &ui] { return ui.toggle(w, h, c, false); });
    } else if (k == "badge") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_red");
        std::string label = r.need("label");
        // Only the exact word "yes" turns this on; other values count as no.
        bool round = r.text("round") == "yes";
        push(name, [=, &ui] { return ui.badge(w, h, c, label, round); });
    } else if (k == "digits") {
        int s = size("size");
        Colour c = colour("colour", "digit_yellow");
        // Splitting by character rather than by byte lets glyphs hold non-ASCII signs. The glyph
        // becomes part of the file name: "win" with "07" gives win0.png and win7.png.
        for (const std::string& g : characters(r.text("glyphs", "0123456789"))) {
            push(name + g + ".png", [=, &ui] { return ui.digit(s, c, g); });
        }
    } else if (k == "banner") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_red");
        std::string label = r.need("label");
        push(name, [=, &ui] { return ui.banner(w, h, c, label); });
    } else if (k == "icon") {
        int s = size("size");
        Colour c = colour("colour", "ui_white");
        std::string icon = r.need("icon");
        if (!UiArt::knownIcon(icon))
            r.note("unknown icon " + icon);
        push(name, [=, &ui] { return ui.icon(s, icon, c); });
    } else if (k == "background") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "felt_green");
        unsigned seed = static_cast<unsigned>(r.number("seed", 1));
        push(name, [=, &scene] { return scene.background(w, h, c, seed); });
    } else if (k == "compass") {
        int s = size("size");
        Colour c = colour("colour", "ui_gold");
        std::vector<std::string> winds = splitAt(r.text("winds", "東|南|西|北"), '|');
        push(name, [=, &scene] { return scene.compass(s, c, winds); });
    } else if (k == "pointers") {
        int s = size("size");
        Colour c = colour("colour", "ui_gold");
        // File numbers start at 0 here, unlike the dice and the animation frames, which start at
        // 1.
        for (int side = 0; side < 4; ++side) {
            push(name + std::to_string(side) + ".png", [=, &scene] { return scene.pointer(s, c, side); });
        }
    } else if (k == "dice") {
        int s = size("size");
        Colour c = colour("colour", "ui_dark");
        for (int v = 1; v <= 6; ++v) {
            push(name + std::to_string(v) + ".png", [=, &scene] { return scene.dice(s, v, c); });
        }
    } else if (k == "effect" || k == "talk") {
        // A frame count of zero or less pushes no jobs and notes nothing here.
        int s = size("size"), frames = static_cast<int>(r.number("frames", 8));
        Colour c = colour("colour", "ui_red");
        // Asked for only on an effect line, so a talk line can leave it out.
        std::string word = k == "effect" ? r.need("word") : "";
        for (int i = 0; i < frames; ++i) {
            // Files count from 1 but the drawing index from 0: with 8 frames, i = 7 draws the last
            // one, "8.png". The closure keeps its own copy of k, so choosing the drawing at call
            // time still works after the record is gone.
            push(name + std::to_string(i + 1) + ".png", [=, &scene] {
                return k == "effect" ? scene.effectFrame(s, word, c, i, frames)
                                     : scene.talkFrame(s, c, i, frames);
            });
        }
    } else if (k == "spinner") {
        // The step count is passed to the drawing and does not multiply the files: a spinner is
        // one picture.
        int s = size("size"), steps = static_cast<int>(r.number("steps", 12));
        Colour c = colour("colour", "ui_white");
        push(name, [=, &scene] { return scene.spinner(s, steps, c); });
    } else if (k == "marker") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_gold");
        push(name, [=, &scene] { return scene.marker(w, h, c); });
    } else if (k == "logo") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_red");
        std::string title = r.need("title"), sub = r.text("sub");
        push(name, [=, &scene] { return scene.logo(w, h, c, title, sub); });
    } else if (k == "page") {
        // On a page, "size" is optional and goes to the text drawing as px; the picture's own
        // dimensions come from w and h.
        int w = size("w"), h = size("h"), px = static_cast<int>(r.number("size", 26));
        Colour c = colour("colour", "ui_dark");
        // "a||b" keeps its empty middle entry, so a blank line can be written as two bars in a
        // row.
        std::vector<std::string> lines = splitAt(r.need("lines"), '|');
        push(name, [=, &scene] { return scene.textPage(w, h, c, lines, px); });
    } else if (k == "error") {
        int s = size("size");
        push(name, [=, &scene] { return scene.errorPicture(s); });
    } else if (k == "head") {
        int s = size("size");
        Colour c = colour("colour", "ui_blue");
        push(name, [=, &scene] { return scene.head(s, c); });
    } else if (k == "blank") {
        int w = size("w"), h = size("h");
        push(name, [=] { return Canvas(w, h); });
    } else if (k == "inputbox") {
        int w = size("w"), h = size("h");
        Colour c = colour("colour", "ui_cream");
        push(name, [=, &scene] { return scene.inputBox(w, h, c); });
    } else {
        // Such a line adds no jobs, so this note is its only trace.
        r.note("unknown picture kind " + k);
    }
}

// Stops at the first picture that fails; those written before it stay in place. The wants() test
// comes first so that a skipped picture costs no drawing. An empty list counts as success.
bool UiSet::generate(const std::vector<Job>& jobs, Output& out, std::string& error) {
    for (const Job& job : jobs) {
        if (out.wants(job.path) && !out.png(job.path, job.draw(), error))
            return false;
    }
    return true;
}
