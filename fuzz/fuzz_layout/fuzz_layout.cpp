// Arbitrary bytes through the layout loader. Whatever tree comes out is
// looked up by name and tag and drawn once into a renderer that keeps
// nothing, so lists lay their items out and every widget draws its parts.
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Renderer.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/WidgetLookup.h"

#include <cstdint>
#include <string_view>

namespace {

class DiscardingRenderer final : public eng::Renderer {
public:
    void drawTriangles(const eng::Texture*, const eng::Vertex*, int, const int*, int,
                       eng::BlendMode) override {}
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    eng::Size surfaceSize() const override { return {1280, 720}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    if (eng::Widget* root = eng::LayoutLoader::loadText(json, "fuzz.json")) {
        root->retain();
        eng::findWidgetByName(root, "Button_Close");
        eng::findChildByTag(root, 1000);
        DiscardingRenderer renderer;
        root->visit(renderer, eng::Affine::identity());
        root->release();
    }
    eng::AutoreleasePool::instance().drain();
    return 0;
}
