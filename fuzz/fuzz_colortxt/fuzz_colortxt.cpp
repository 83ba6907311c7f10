// Arbitrary bytes as the marked-up text of a rich text: the first byte
// chooses the maximum line length (0 to 31 units), the rest goes through the
// markup parser, the wrapping and the layout with real labels. Whatever the
// bytes, the elements together must hold exactly the bytes of the runs' texts
// (line feeds aside, since a wrapped line feed starts a new line instead of
// being shown; compared as sorted bytes, as the elements are children from
// the last line up), and the laid-out size must be a real, non-negative size.
#include "ui/ColorTxt.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/LabelTTF.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string sortedWithoutLineFeeds(std::string text) {
    std::erase(text, '\n');
    std::sort(text.begin(), text.end());
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned maxLength = data[0] % 32;
    const std::string_view markedUp(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string expected;
    for (const ColorTxt::Run& run : ColorTxt::parseMarkup(markedUp)) {
        expected += run.text;
    }

    ColorTxt* text = ColorTxt::create();
    require(text != nullptr);
    text->setMaxLineLength(maxLength);
    text->setShowTxt(markedUp);

    std::string shown;
    for (const eng::Node* child : text->getChildren()) {
        const auto* element = dynamic_cast<const eng::LabelTTF*>(child);
        require(element != nullptr);
        shown += element->getString();
    }
    require(sortedWithoutLineFeeds(shown) == sortedWithoutLineFeeds(expected));
    const eng::Size content = text->getContentSize();
    require(std::isfinite(content.width) && std::isfinite(content.height));
    require(content.width >= 0 && content.height >= 0);

    eng::AutoreleasePool::instance().drain();
    return 0;
}
