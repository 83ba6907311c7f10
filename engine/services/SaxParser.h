#pragma once

#include <string>
#include <string_view>

// A SAX-style reader of XML over expat: it reports each start tag with its
// attributes in document order and each end tag to a delegate; text content
// is not reported. Entities and character references arrive decoded. DTDs may
// declare internal entities, but external entities are never loaded.
//
// On malformed input the parse stops at the fault: every element before it
// has been delivered, and error() names the file, line and column. Files are
// read through FileUtils (resource names or full paths).
namespace eng {

// The attributes of one start tag, valid during the startElement call only.
class SaxAttributes {
public:
    explicit SaxAttributes(const char** pairs) : m_pairs(pairs) {}

    int size() const;
    std::string_view name(int index) const { return m_pairs[2 * index]; }
    std::string_view value(int index) const { return m_pairs[2 * index + 1]; }
    // The value of the attribute `name`; empty when the tag has none.
    std::string_view get(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }

private:
    // The value of the attribute `name`, or null.
    const char* find(std::string_view name) const;

    const char** m_pairs;  // expat's name, value, ..., null
};

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    virtual void startElement(std::string_view name, const SaxAttributes& attributes) = 0;
    virtual void endElement(std::string_view name) { (void)name; }
};

struct SaxError {
    std::string file;  // the name given to the parser
    int line = 0;      // from 1; 0 when the file could not be read
    int column = 0;    // from 0
    std::string message;
};

class SaxParser {
public:
    explicit SaxParser(SaxDelegate& delegate) : m_delegate(delegate) {}

    // Parses the file `name` (a resource name or a full path); false, with a
    // log line and error() set, when it cannot be read or is not well formed.
    [[nodiscard]] bool parseFile(const std::string& name);
    // Parses `text`; `label` stands for the file name in the error and the log.
    [[nodiscard]] bool parseText(std::string_view text, const std::string& label = "<text>");

    const SaxError& error() const { return m_error; }
    // The line (from 1) of the tag being delivered; for the delegate's own messages. 0 outside a parse.
    int currentLine() const;

private:
    SaxDelegate& m_delegate;  // not owned
    SaxError m_error;
    void* m_parser = nullptr;  // XML_Parser while a parse runs
};

}  // namespace eng
