#pragma once

#include "engine/core/Geometry.h"
#include "ui/EBActionInfo.h"
#include "ui/UtilityParse.h"
#include "ui/WidgeTextureInfo.h"
#include "ui/stringKeyValue.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One widget template of a skin file: its type (the element name), creation
// attributes, properties in document order, user values, button bindings,
// scripted actions and child templates. The widget manager builds nodes from
// templates; a template owns its children and shares its action trees with
// the copies made of it.
class WidgetInfo {
public:
    WidgetInfo() = default;
    WidgetInfo& operator=(const WidgetInfo&) = delete;
    virtual ~WidgetInfo();

    // A new template of the element `type` read from its attributes (type
    // attributes only; name and order are set by the reader); null for an
    // element that is no widget type.
    static std::unique_ptr<WidgetInfo> create(std::string_view type, const utility::AttributeDict& dict);

    // A copy of this template with all fields of its type but no children
    // (each template owns its children, so a copy cannot share them).
    virtual std::unique_ptr<WidgetInfo> copyNode() const = 0;
    // A copy of the whole subtree; action trees are shared.
    std::unique_ptr<WidgetInfo> copyAll() const;
    // This template and all templates below it.
    size_t countNodes() const;

    std::string name;
    std::string type;
    int order = 0;
    std::map<std::string, std::string> userValues;
    std::vector<stringKeyValue> buttonBindings;
    std::vector<stringKeyValue> properties;
    std::string file;  // the skin file it was read from, for the log
    std::vector<std::unique_ptr<WidgetInfo>> children;
    std::vector<std::shared_ptr<EBActionInfo>> actions;

protected:
    // For copyNode: every field but the children.
    WidgetInfo(const WidgetInfo& other);
};

// copyNode for each type.
template <class Self>
class WidgetInfoOf : public WidgetInfo {
public:
    std::unique_ptr<WidgetInfo> copyNode() const override {
        return std::unique_ptr<WidgetInfo>(new Self(static_cast<const Self&>(*this)));
    }
};

#define WIDGET_INFO_PLAIN(Class)                         \
    class Class final : public WidgetInfoOf<Class> {     \
    public:                                              \
        explicit Class(const utility::AttributeDict&) {} \
    }
WIDGET_INFO_PLAIN(WidgetNode);
WIDGET_INFO_PLAIN(WidgetNodeUI);
WIDGET_INFO_PLAIN(WidgetClipper);
WIDGET_INFO_PLAIN(WidgetColorTxt);
WIDGET_INFO_PLAIN(WidgetList);
WIDGET_INFO_PLAIN(WidgetAnimation);
WIDGET_INFO_PLAIN(WidgetLayout);
WIDGET_INFO_PLAIN(WidgetSwitch_Button);
#undef WIDGET_INFO_PLAIN

class WidgetImagic final : public WidgetInfoOf<WidgetImagic> {
public:
    explicit WidgetImagic(const utility::AttributeDict& dict);
    WidgeTextureInfo textureInfo;  // "TextureInfo"
    bool usePixWidth = false;      // a mask sprite instead of a plain one
};

class WidgetTxt final : public WidgetInfoOf<WidgetTxt> {
public:
    explicit WidgetTxt(const utility::AttributeDict& dict);
    std::string showTxt;
    int fontSize = 0;
};

class WidgetTxtAtlas final : public WidgetInfoOf<WidgetTxtAtlas> {
public:
    explicit WidgetTxtAtlas(const utility::AttributeDict& dict);
    std::string showTxt;
    std::string texture;  // the char map
    int width = 0;        // one cell
    int height = 0;
    int startChar = 0;
    bool actionNum = false;  // the animated label
};

class WidgetEdit final : public WidgetInfoOf<WidgetEdit> {
public:
    explicit WidgetEdit(const utility::AttributeDict& dict);
    std::string backTexture;
    std::string showTxt;  // the placeholder
    int fontSize = 0;
    eng::Size size;
};

class WidgetButton final : public WidgetInfoOf<WidgetButton> {
public:
    explicit WidgetButton(const utility::AttributeDict& dict);
    std::string nomalTexture;
    std::string pressTexture;  // a picture, "AutoPress" or "ActionPress"
    std::string disableTexture;
};

// The two pictures of a check box and of a select box.
class WidgetSelectPictures {
public:
    explicit WidgetSelectPictures(const utility::AttributeDict& dict);
    std::string unSelectTexture;
    std::string selectTexture;
};

class WidgetCheckBox final : public WidgetInfoOf<WidgetCheckBox>, public WidgetSelectPictures {
public:
    explicit WidgetCheckBox(const utility::AttributeDict& dict) : WidgetSelectPictures(dict) {}
};

class WidgetSelectBox final : public WidgetInfoOf<WidgetSelectBox>, public WidgetSelectPictures {
public:
    explicit WidgetSelectBox(const utility::AttributeDict& dict) : WidgetSelectPictures(dict) {}
};

class WidgetSider final : public WidgetInfoOf<WidgetSider> {
public:
    explicit WidgetSider(const utility::AttributeDict& dict);
    std::string nomalTexture;  // of the thumb
    std::string pressTexture;
    std::string disableTexture;
    float maxValue = 0;
    float maxPosY = 0;  // travel of the thumb
    bool moveByX = false;
};

class WidgetProgressBar final : public WidgetInfoOf<WidgetProgressBar> {
public:
    explicit WidgetProgressBar(const utility::AttributeDict& dict);
    std::string backTexture;
    std::string barTexture;
    int fontSize = 0;
};

class WidgetProgressTimer final : public WidgetInfoOf<WidgetProgressTimer> {
public:
    explicit WidgetProgressTimer(const utility::AttributeDict& dict);
    std::string texture;
};

class Widget9Sprite final : public WidgetInfoOf<Widget9Sprite> {
public:
    explicit Widget9Sprite(const utility::AttributeDict& dict);
    std::string backTexture;
    eng::Size size;  // preferred size
    eng::Rect insetsRect;
};

class WidgetPanle final : public WidgetInfoOf<WidgetPanle> {
public:
    explicit WidgetPanle(const utility::AttributeDict& dict);
    eng::Size size;
    eng::Color3B color;
};
