/*
 * Lays out titled groups of pictures on one sheet. Sections are collected first; render then
 * places them, which yields the sheet's height, and draws them at the stored places.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>

namespace {

constexpr int kPad = 8;
constexpr int kTitle = 30;

}  // namespace

void ContactSheet::section(const std::string& title, std::vector<Canvas> pictures) {
    m_kSections.push_back({title, std::move(pictures)});
}

Canvas ContactSheet::render(TextPainter& text) const {
    // Two passes over the same layout: measure, then draw.
    struct Place {
        int x, y;
    };
    // Indexed like m_kSections and its pictures, so the drawing loop can look places up by i and
    // j.
    std::vector<std::vector<Place>> places;
    std::vector<int> titleY;
    int y = kPad;
    for (const Section& s : m_kSections) {
        titleY.push_back(y);
        y += kTitle;
        int x = kPad, rowH = 0;
        std::vector<Place> p;
        for (const Canvas& c : s.pictures) {
            // At width 100, pictures 40 wide start at 8 and 56; the second would end at 96, past
            // 92, and wraps. The x > kPad test keeps an overwide picture from wrapping off an
            // empty row.
            if (x + c.width() > m_iWidth - kPad && x > kPad) {
                x = kPad;
                y += rowH + kPad;
                rowH = 0;
            }
            p.push_back({x, y});
            x += c.width() + kPad;
            rowH = std::max(rowH, c.height());
        }
        y += rowH + kPad * 2;
        places.push_back(std::move(p));
    }
    Canvas sheet(m_iWidth, y);
    sheet.clear(Colour{0.16f, 0.3f, 0.22f, 1});
    TextPainter::Style style;
    style.colour = Colour{1, 1, 1, 1};
    style.bold = true;
    for (size_t i = 0; i < m_kSections.size(); ++i) {
        Canvas title = text.render(m_kSections[i].title, 20, style);
        // Centres the title in its band.
        sheet.draw(title, kPad, titleY[i] + (kTitle - title.height()) / 2);
        for (size_t j = 0; j < m_kSections[i].pictures.size(); ++j) {
            sheet.draw(m_kSections[i].pictures[j], places[i][j].x, places[i][j].y);
        }
    }
    return sheet;
}
