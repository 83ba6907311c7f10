/*
 * Tests the SAX parser by the events it hands to a delegate. A recorder turns each start and end
 * tag into a line of text, and the tests compare the whole list with the expected one. Malformed
 * documents must still deliver the events before the fault and then report file, line and message.
 * The last test reads documents through the shared file utilities instead of from a string.
 */
#include "engine/services/SaxParser.h"

#include "engine/services/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes every event as one line: "<name a=1 b=2" for a start, ">name" for an end.
class Recorder : public eng::SaxDelegate {
public:
    void startElement(std::string_view name, const eng::SaxAttributes& attributes) override {
        // Builds owned strings, so the record does not depend on views that are passed in only for
        // the callback.
        std::string line = "<" + std::string(name);
        for (int i = 0; i < attributes.size(); ++i) {
            line += " " + std::string(attributes.name(i)) + "=" + std::string(attributes.value(i));
        }
        events.push_back(line);
    }
    void endElement(std::string_view name) override { events.push_back(">" + std::string(name)); }

    std::vector<std::string> events;
};

TEST(SaxParserTest, DeliversStartAndEndTagsWithAttributesInDocumentOrder) {
    Recorder recorder;
    eng::SaxParser parser(recorder);
    ASSERT_TRUE(parser.parseText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Root z=\"1\" a=\"2\" m=\"3\">text is ignored<Child Name=\"x\"/>\n<!-- comment --><Child/></Root>"));
    // An empty element gives both a start and an end, while text, comments and the XML declaration
    // give nothing. The attributes stay in written order, z a m, not sorted.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"<Root z=1 a=2 m=3", "<Child Name=x", ">Child",
                                                         "<Child", ">Child", ">Root"}));
}

TEST(SaxParserTest, DecodesEntitiesAndCharacterReferences) {
    Recorder recorder;
    eng::SaxParser parser(recorder);
    ASSERT_TRUE(
        parser.parseText("<!DOCTYPE v [<!ENTITY rule \"orlenta\">]>"
                         "<v Text=\"&lt;a&amp;b&gt; &quot;&apos; &#20013;&#x6587; &rule;\"/>"));
    ASSERT_EQ(recorder.events.size(), 2u);
    // Decimal 20013 and hexadecimal 6587 are the two Chinese characters; the last word comes from
    // the entity declared in the document's own DOCTYPE.
    EXPECT_EQ(recorder.events[0], "<v Text=<a&b> \"' 中文 orlenta");
}

TEST(SaxParserTest, LooksUpAttributesByName) {
    struct Lookup : eng::SaxDelegate {
        void startElement(std::string_view, const eng::SaxAttributes& a) override {
            key = a.get("Key");
            hasEmpty = a.has("Empty");
            missing = a.get("Missing");
            hasMissing = a.has("Missing");
        }
        std::string key, missing;
        // Both flags start opposite to the expected result, so the test fails if the callback is
        // not run.
        bool hasEmpty = false, hasMissing = true;
    } lookup;
    eng::SaxParser parser(lookup);
    ASSERT_TRUE(parser.parseText("<Value Key=\"Port\" Empty=\"\"/>"));
    EXPECT_EQ(lookup.key, "Port");
    EXPECT_TRUE(lookup.hasEmpty);
    // A missing attribute reads as an empty string, so only has() tells it from one that is
    // present but empty.
    EXPECT_EQ(lookup.missing, "");
    EXPECT_FALSE(lookup.hasMissing);
}

// One bad document, the line the error must name, counted from 1, and the events due before the
// parser stops.
struct MalformedCase {
    const char* name;
    const char* text;
    int line;
    std::vector<std::string> delivered;
};

class SaxMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(SaxMalformedTest, StopsAtTheFaultAfterDeliveringWhatCameBefore) {
    const MalformedCase& c = GetParam();
    Recorder recorder;
    eng::SaxParser parser(recorder);
    EXPECT_FALSE(parser.parseText(c.text, "Script/bad.xml"));
    EXPECT_EQ(parser.error().file, "Script/bad.xml");
    EXPECT_EQ(parser.error().line, c.line);
    EXPECT_FALSE(parser.error().message.empty());
    EXPECT_EQ(recorder.events, c.delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, SaxMalformedTest,
    ::testing::Values(MalformedCase{"MismatchedTag", "<a>\n<b x=\"1\">\n</a>", 3, {"<a", "<b x=1"}},
                      MalformedCase{"UnquotedAttribute", "<a>\n<b/>\n<c x=1/></a>", 3, {"<a", "<b", ">b"}},
                      MalformedCase{"UnknownEntity", "<a>\n<b v=\"&nope;\"/></a>", 2, {"<a"}},
                      MalformedCase{"Truncated", "<a>\n<b/>\n<c", 3, {"<a", "<b", ">b"}},
                      MalformedCase{"Empty", "", 1, {}},
                      MalformedCase{"TwoRoots", "<a/>\n<b/>", 2, {"<a", ">a"}},
                      MalformedCase{"NotUtf8", "<a>\n<b v=\"\xff\xfe\"/></a>", 2, {"<a"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SaxParserTest, ReadsFilesThroughFileUtils) {
    TempDir assets;
    eng::FileUtils& files = eng::FileUtils::instance();
    files.reset();
    files.setAssetsDir(assets.path());
    std::ofstream(assets / "values.xml") << "<Values>\n<Int Key=\"Port\" Value=\"8600\"/>\n</Values>\n";
    std::ofstream(assets / "broken.xml") << "<Values>\n<Int Key=\"Port\">\n</Values>\n";

    Recorder recorder;
    eng::SaxParser parser(recorder);
    EXPECT_TRUE(parser.parseFile("values.xml"));
    // Start and end of Values, and start and end of the Int inside it.
    EXPECT_EQ(recorder.events.size(), 4u);
    EXPECT_TRUE(parser.parseFile(assets / "values.xml")) << "a full path works too";

    // The recorder adds up events over parses, so the two good ones are dropped before the broken
    // file is read.
    recorder.events.clear();
    EXPECT_FALSE(parser.parseFile("broken.xml"));
    EXPECT_EQ(parser.error().file, "broken.xml");
    EXPECT_EQ(parser.error().line, 3);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"<Values", "<Int Key=Port"}));

    EXPECT_FALSE(parser.parseFile("missing.xml"));
    EXPECT_EQ(parser.error().line, 0);
    files.reset();
}

}  // namespace
