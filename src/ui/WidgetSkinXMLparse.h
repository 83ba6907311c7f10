#pragma once

#include "ui/WidgetXMLReader.h"

#include <memory>
#include <vector>

class EBActionInfo;
class WidgetInfo;

// Reads a skin file: widget templates with their properties, user values,
// button bindings, scripted actions and child templates. Each top-level
// template is registered in the widget manager as soon as its start tag is
// read, so a later "WidgetSkinChild" can copy it; "LoadPlist" fills the
// sprite-frame cache and "LoadSkin" reads another skin file on the spot.
class WidgetSkinXMLparse final : public WidgetXMLReader {
public:
    // A copied subtree larger than this is refused (copies of copies grow fast).
    static constexpr size_t kMaxCopyNodes = 10000;
    // And all copies of one file together.
    static constexpr size_t kMaxCopiedTotal = 100000;

    explicit WidgetSkinXMLparse(int skinDepth = 0);
    ~WidgetSkinXMLparse() override;

private:
    void onStart(std::string_view name, const utility::AttributeDict& dict) override;
    void onEnd(std::string_view name) override;
    bool readAction(std::string_view name, const utility::AttributeDict& dict);
    bool readWidget(std::string_view name, const utility::AttributeDict& dict);
    void place(std::unique_ptr<WidgetInfo> info);

    std::vector<EBActionInfo*> m_actions;  // not owned: in templates or their trees
    std::vector<WidgetInfo*> m_widgets;    // not owned: registered, in a parent, or below
    // Top-level templates the manager did not take (no name, or a name
    // already registered): their elements are still read, into them.
    std::vector<std::unique_ptr<WidgetInfo>> m_unregistered;
    size_t m_copied = 0;
};
