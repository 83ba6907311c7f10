/*
 * Turns atlas XML into plain data while the parser streams through it. parse() links a builder and
 * a parser to each other, the parser calls the builder for each element, and result() hands over
 * the atlas or logs why there is none. The first error is kept and stops further elements from
 * being read, so a caller gets a whole atlas or nothing. readFile() only adds loading the text,
 * with the file name as label.
 */
#include "engine/services/AtlasReader.h"

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SaxParser.h"

#include <charconv>
#include <cmath>
#include <set>

namespace eng {
namespace {

class AtlasBuilder final : public SaxDelegate {
public:
    explicit AtlasBuilder(const std::string& label) : m_label(label) {}
    // The parser feeding this builder, asked for line numbers.
    void setParser(const SaxParser* parser) { m_parser = parser; }

    // Depth tells the levels apart: the root is 1 and its direct children are 2, so a <Frame>
    // nested inside another <Frame> is at 3 and ignored. After a failure the depth is no longer
    // raised, but nothing reads it from then on.
    void startElement(std::string_view name, const SaxAttributes& attributes) override {
        if (!m_error.empty()) {
            return;
        }
        ++m_depth;
        if (m_depth == 1) {
            if (name != "Atlas") {
                fail("the root element is <" + std::string(name) + ">, expected <Atlas>");
                return;
            }
            m_sawRoot = true;
            std::string_view image = attributes.get("image");
            if (!image.empty()) {
                // With the label "ui/cards.xml" and image="cards.png" this gives "ui/cards.png".
                m_atlas.imageFile = folderOf(m_label) + std::string(image);
            }
        } else if (m_depth == 2 && name == "Frame") {
            readFrame(attributes);
        }
        // Other elements are left for later versions of the format.
    }

    void endElement(std::string_view) override { --m_depth; }

    // Moves the atlas out, so it can be asked for only once. A wrong root has already set m_error
    // and keeps its own message; the check here covers text in which no root element was reported.
    std::optional<Atlas> result() {
        if (m_error.empty() && !m_sawRoot) {
            fail("no <Atlas> element");
        }
        if (!m_error.empty()) {
            log("AtlasReader: %s", m_error.c_str());
            return std::nullopt;
        }
        return std::move(m_atlas);
    }

private:
    static std::string folderOf(const std::string& path) {
        size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    // Later failures are dropped, since they may only follow from the first. The line comes from
    // the parser's current position, so this must be called while the offending element is being
    // handled.
    void fail(const std::string& what) {
        if (m_error.empty()) {
            m_error = m_label + ":" + std::to_string(m_parser ? m_parser->currentLine() : 0) + ": " + what;
        }
    }

    // The attribute as a number; `fallback` when absent, a failure when not a
    // finite number ("nan" and "inf" would slip past every range check).
    float number(const SaxAttributes& attributes, std::string_view key, float fallback) {
        if (!attributes.has(key)) {
            return fallback;
        }
        std::string_view text = attributes.get(key);
        float value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be consumed: "12px" converts to 12 but stops at "p" and fails. The
        // value is still returned after a failure; m_error keeps the frame out of the atlas.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            fail("attribute " + std::string(key) + "=\"" + std::string(text) + "\" is not a number");
        }
        return value;
    }

    void readFrame(const SaxAttributes& attributes) {
        AtlasFrame frame;
        frame.name = attributes.get("name");
        if (frame.name.empty()) {
            fail("a <Frame> without a name");
            return;
        }
        // Checked before reading, because number() would quietly turn a missing coordinate into
        // its fallback of 0.
        for (const char* key : {"x", "y", "w", "h"}) {
            if (!attributes.has(key)) {
                fail("frame \"" + frame.name + "\" has no " + key);
                return;
            }
        }
        frame.rect = Rect(number(attributes, "x", 0), number(attributes, "y", 0), number(attributes, "w", 0),
                          number(attributes, "h", 0));
        std::string_view rotated = attributes.get("rotated");
        if (rotated != "" && rotated != "true" && rotated != "false") {
            fail("frame \"" + frame.name + "\": rotated=\"" + std::string(rotated) +
                 "\", expected true or false");
        }
        frame.rotated = rotated == "true";
        frame.offset = Vec2(number(attributes, "offsetX", 0), number(attributes, "offsetY", 0));
        // An untrimmed frame can omit these: w="40" without originalW gives an original width of
        // 40.
        frame.originalSize = Size(number(attributes, "originalW", frame.rect.size.width),
                                  number(attributes, "originalH", frame.rect.size.height));
        if (frame.rect.minX() < 0 || frame.rect.minY() < 0 || frame.rect.size.width <= 0 ||
            frame.rect.size.height <= 0 || frame.originalSize.width <= 0 || frame.originalSize.height <= 0) {
            fail("frame \"" + frame.name + "\" has a negative position or an empty size");
        }
        // insert() reports false for a name already present. The set serves only this test; the
        // vector keeps the file order.
        if (!m_names.insert(frame.name).second) {
            fail("frame \"" + frame.name + "\" is described twice");
        }
        if (m_error.empty()) {
            m_atlas.frames.push_back(std::move(frame));
        }
    }

    // A reference, so the label must outlive the builder, as the argument of parse() does.
    const std::string& m_label;
    const SaxParser* m_parser = nullptr;  // not owned
    Atlas m_atlas;
    std::set<std::string> m_names;
    std::string m_error;
    int m_depth = 0;
    bool m_sawRoot = false;
};

}  // namespace

std::optional<Atlas> AtlasReader::parse(std::string_view text, const std::string& label) {
    AtlasBuilder builder(label);
    SaxParser parser(builder);
    // The parser needs the builder to be constructed, so the link back can only be set afterwards,
    // and before parsing starts so that errors carry line numbers.
    builder.setParser(&parser);
    if (!parser.parseText(text, label)) {
        return std::nullopt;
    }
    return builder.result();
}

std::optional<Atlas> AtlasReader::readFile(const std::string& name) {
    std::optional<std::string> text = FileUtils::instance().readText(name);
    if (!text) {
        return std::nullopt;
    }
    return parse(*text, name);
}

}  // namespace eng
