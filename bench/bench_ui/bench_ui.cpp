// Loading a layout of 500 widgets (panels of buttons, pictures, texts and
// check boxes) against a bare RapidJSON parse of the same file, and one tap
// (down, move, up) dispatched over a scene of 1,000 touchable buttons.
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "support/Figures.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds one JSON layout in memory and feeds the same text to the layout loader and to RapidJSON,
// so their ratio shows the cost of creating widgets on top of parsing. The picture and the text
// are made once, on first use, before the timed loops start. The touch benchmark is independent of
// them: it fills a scene with a grid of buttons, taps one point again and again and checks that
// each tap gave one click. It purges the Director before and after, since that instance is shared.
constexpr int kPanels = 50;  // each with 9 widgets: 500 in all with the panels
constexpr int kColumns = 40;
constexpr int kRows = 25;  // 1,000 buttons

// A picture in a scratch folder, so the benchmark needs no assets.
const std::string& picturePath() {
    static const std::string path = [] {
        char folder[] = "/tmp/bench-ui-XXXXXX";
        std::string file = std::string(mkdtemp(folder)) + "/button.png";
        if (!eng::Image::create(64, 32, {200, 120, 40, 255})->savePng(file)) {
            std::fprintf(stderr, "bench_ui: cannot write %s\n", file.c_str());
            std::abort();
        }
        return file;
    }();
    return path;
}

const std::string& layoutJson() {
    static const std::string json = [] {
        const std::string& picture = picturePath();
        std::string text =
            R"({"version": 1, "root": {"type": "Layout", "name": "screen", "size": [1280, 720],)"
            R"( "children": [)";
        // Each piece below has to fit in 512 bytes with the picture path in it. snprintf cuts
        // longer text without an error, which would leave broken JSON.
        char buffer[512];
        for (int p = 0; p < kPanels; ++p) {
            // The comma goes in front of every panel but the first. Panels stand five to a row: p
            // = 7 gives panel7 with tag 1007 at (500, 70).
            std::snprintf(buffer, sizeof buffer,
                          R"(%s{"type": "Layout", "name": "panel%d", "tag": %d, "position": [%d, %d],)"
                          R"( "size": [240, 120], "backgroundColor": [20, 60, 20], "children": [)",
                          p == 0 ? "" : ", ", p, 1000 + p, (p % 5) * 250, (p / 5) * 70);
            text += buffer;
            // Three buttons and three pictures, with the two texts and the check box after the
            // loop, make the nine children. Both pieces end in a comma, which is valid only
            // because the texts always follow. Names carry p and i and are unique, while the tags
            // 2000 to 2002 repeat in each panel.
            for (int i = 0; i < 3; ++i) {
                std::snprintf(buffer, sizeof buffer,
                              R"({"type": "Button", "name": "Button_%d_%d", "tag": %d, "position": [%d, 10],)"
                              R"( "normal": "%s", "pressedZoom": 0.1, "scale9": true, "size": [70, 40]}, )",
                              p, i, 2000 + i, i * 80, picture.c_str());
                text += buffer;
                std::snprintf(
                    buffer, sizeof buffer,
                    R"({"type": "ImageView", "name": "Image_%d_%d", "image": "%s", "position": [%d, 60],)"
                    R"( "anchor": [0.5, 0.5], "userData": {"Imagic": "tile_", "index": "%d"}}, )",
                    p, i, picture.c_str(), i * 80, i);
                text += buffer;
            }
            // The last piece also closes the children array and the panel itself.
            std::snprintf(
                buffer, sizeof buffer,
                R"({"type": "Text", "name": "name%d", "text": "玩家%d", "fontSize": 22, "position": [5, 95]},)"
                R"( {"type": "Text", "name": "score%d", "text": "%d", "fontSize": 22, "position": [150, 95]},)"
                R"( {"type": "CheckBox", "name": "check%d", "background": "%s", "position": [200, 90]}]})",
                p, p, p, p * 37, p, picture.c_str());
            text += buffer;
        }
        // Closes the root's children, the root and the document.
        text += "]}}";
        return text;
    }();
    return json;
}

void BM_LayoutLoad(benchmark::State& state) {
    const std::string& json = layoutJson();
    eng::TextureCache::instance().addImage(picturePath());  // decoded once, as a running client has it
    for (auto _ : state) {
        eng::Widget* root = eng::LayoutLoader::loadText(json, "bench.json");
        benchmark::DoNotOptimize(root);
        // Drained inside the loop, so whatever the pool releases counts towards the load time and
        // nothing piles up between iterations.
        eng::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_LayoutLoad)->Unit(benchmark::kMicrosecond);

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& json = layoutJson();
    for (auto _ : state) {
        // Declared inside the loop, so allocating and freeing the document is timed as well.
        rapidjson::Document document;
        // The iterative flag makes RapidJSON keep its parse state on its own stack instead of
        // recursing for each nesting level.
        document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMicrosecond);

void BM_TouchDispatch(benchmark::State& state) {
    eng::Director& director = eng::Director::instance();
    director.purge();
    eng::Node* scene = eng::Node::create();
    scene->setContentSize({1280, 720});
    director.runScene(scene);
    int clicks = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            eng::Button* button = eng::Button::create();
            button->setContentSize({30, 26});
            // Cells of 32 by 28 hold buttons of 30 by 26, so neighbours are two units apart and do
            // not overlap.
            button->setPosition(static_cast<float>(column * 32), static_cast<float>(row * 28));
            button->addClickEventListener([&clicks](eng::Widget*) { ++clicks; });
            scene->addChild(button);
        }
    }
    // A button half-way down the scene's order.
    eng::Vec2 at{20 * 32 + 15, 12 * 28 + 13};
    eng::EventDispatcher& dispatcher = director.getEventDispatcher();
    for (auto _ : state) {
        dispatcher.dispatchTouch(eng::TouchPhase::Began, 0, at);
        dispatcher.dispatchTouch(eng::TouchPhase::Moved, 0, at + eng::Vec2{1, 1});
        dispatcher.dispatchTouch(eng::TouchPhase::Ended, 0, at + eng::Vec2{1, 1});
    }
    // One tap must give one click, so a missed tap or a second button answering would both show
    // here.
    if (clicks != static_cast<int>(state.iterations())) {
        state.SkipWithError("the tapped button did not report every click");
    }
    // The listeners hold a reference to the local clicks, so the scene is purged before it goes
    // out of scope.
    director.purge();
}
BENCHMARK(BM_TouchDispatch)->Unit(benchmark::kMicrosecond);

BENCH_FIGURES([](const bench::Results& results) {
    double load = results.nsPerIteration("BM_LayoutLoad");
    double parse = results.nsPerIteration("BM_RapidJsonParse");
    double tap = results.nsPerIteration("BM_TouchDispatch");
    if (load > 0 && parse > 0) {
        bench::figure("layout_vs_rapidjson", load / parse, "ratio");
    }
    // One iteration is a whole tap, so the figure covers three dispatched events.
    if (tap > 0) {
        bench::figure("touch_dispatch_us", tap / 1000, "us");
    }
});

}  // namespace
