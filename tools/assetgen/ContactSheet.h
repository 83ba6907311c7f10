#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextPainter.h"

// One overview picture of a set of pictures, in titled sections that wrap
// at a fixed width, so the whole art set can be judged at a glance.
class ContactSheet {
public:
    explicit ContactSheet(int width) : m_iWidth(width) {}

    void section(const std::string& title, std::vector<Canvas> pictures);
    Canvas render(TextPainter& text) const;

private:
    struct Section {
        std::string title;
        std::vector<Canvas> pictures;
    };
    int m_iWidth;
    std::vector<Section> m_kSections;
};
