/*
 * Builds trees of widget templates from the start and end tags of a skin. onStart offers each tag
 * to readAction, then to readWidget, and last tests the two loading elements; a tag that none of
 * them knows is passed over. The open elements sit on two stacks of raw pointers, m_actions and
 * m_widgets, and new content is attached to the top of one of them. onEnd pops by element name, so
 * both stacks have to follow the nesting of the tags.
 */
#include "ui/WidgetSkinXMLparse.h"

#include "engine/render/SpriteFrameCache.h"
#include "ui/EBActionInfo.h"
#include "ui/WidgetInfo.h"
#include "ui/WidgetManager.h"

using utility::valueForKey;

WidgetSkinXMLparse::WidgetSkinXMLparse(int skinDepth) : WidgetXMLReader(skinDepth) {}

// Defined here because the header only declares WidgetInfo, and destroying m_unregistered needs
// the complete type.
WidgetSkinXMLparse::~WidgetSkinXMLparse() = default;

void WidgetSkinXMLparse::onStart(std::string_view name, const utility::AttributeDict& dict) {
    if (readAction(name, dict) || readWidget(name, dict)) {
        return;
    }
    if (name == "LoadPlist") {
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile(valueForKey("Plist", dict),
                                                                  valueForKey("Texture", dict));
    } else if (name == "LoadSkin") {
        loadSkin(valueForKey("Skin", dict));
    }
}

bool WidgetSkinXMLparse::readAction(std::string_view name, const utility::AttributeDict& dict) {
    std::unique_ptr<EBActionInfo> action = EBActionInfo::create(name, dict);
    if (action == nullptr) {
        return false;
    }
    // True means that the tag was recognised, not that it was accepted. A refused action is not
    // pushed, and the base class swallows its end tag, so the stack stays in step.
    if (m_actions.size() >= kMaxNesting) {
        refuse("scripted actions nest deeper than " + std::to_string(kMaxNesting));
        return true;
    }
    EBActionInfo* raw = action.get();
    // An action inside an open action becomes its child; the outermost one is attached to the
    // innermost widget.
    if (!m_actions.empty()) {
        m_actions.back()->addChild(std::move(action));
    } else if (!m_widgets.empty()) {
        m_widgets.back()->actions.push_back(std::move(action));
    } else {
        refuse("scripted action " + std::string(name) + " outside a widget");
        return true;
    }
    m_actions.push_back(raw);
    return true;
}

bool WidgetSkinXMLparse::readWidget(std::string_view name, const utility::AttributeDict& dict) {
    const bool nested = name == "Property" || name == "UserInfo" || name == "Action";
    if (nested && m_widgets.empty()) {
        refuse(std::string(name) + " outside a widget");
        return true;
    }
    if (name == "Property") {
        m_widgets.back()->properties.push_back({valueForKey("Key", dict), valueForKey("Value", dict)});
        return true;
    }
    if (name == "UserInfo") {
        m_widgets.back()->userValues.emplace(valueForKey("Key", dict), valueForKey("Value", dict));
        return true;
    }
    if (name == "Action") {
        m_widgets.back()->buttonBindings.push_back({valueForKey("Key", dict), valueForKey("Value", dict)});
        return true;
    }

    std::unique_ptr<WidgetInfo> info;
    if (name == "WidgetSkinChild") {
        const std::string& source = valueForKey("SkinTempName", dict);
        const WidgetInfo* copied = WidgetManager::Instance()->getWidgetInfo(source);
        if (copied == nullptr) {
            refuse("WidgetSkinChild names " + source + ", which is not registered");
            return true;
        }
        const size_t size = copied->countNodes();
        // Both limits are tested before the copy is made: with 95000 templates copied so far, a
        // source of 6000 fits the first limit but is refused by the second, as 101000 exceeds
        // 100000.
        if (size > kMaxCopyNodes || m_copied + size > kMaxCopiedTotal) {
            refuse("WidgetSkinChild copy of " + source + " (" + std::to_string(size) +
                   " templates) exceeds the copy limit");
            return true;
        }
        m_copied += size;
        info = copied->copyAll();
    } else {
        info = WidgetInfo::create(name, dict);
        if (info == nullptr) {
            return false;
        }
    }
    if (m_widgets.size() >= kMaxNesting) {
        refuse("widgets nest deeper than " + std::to_string(kMaxNesting));
        return true;
    }
    info->name = valueForKey("Name", dict);
    info->order = utility::valueForInt("Oder", dict);
    info->file = label();
    place(std::move(info));
    return true;
}

void WidgetSkinXMLparse::place(std::unique_ptr<WidgetInfo> info) {
    WidgetInfo* raw = info.get();
    if (!m_widgets.empty()) {
        m_widgets.back()->children.push_back(std::move(info));
    } else if (!WidgetManager::Instance()->addWidgetInfo(info)) {
        m_unregistered.push_back(std::move(info));
    }
    m_widgets.push_back(raw);
}

void WidgetSkinXMLparse::onEnd(std::string_view name) {
    // A copy is closed by "WidgetSkinChild" rather than by the type of its template, so that name
    // is matched separately.
    if (!m_widgets.empty() && (name == m_widgets.back()->type || name == "WidgetSkinChild")) {
        m_widgets.pop_back();
    }
    if (!m_actions.empty() && name == m_actions.back()->kind) {
        m_actions.pop_back();
    }
}
