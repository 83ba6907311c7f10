// Reading a skin of 300 templates and building a scene of 1,000 widgets from
// it, against only reading the same two files through the bare SAX wrapper;
// and 10,000 button releases dispatched through the callback lists.
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/services/SaxParser.h"
#include "support/Figures.h"
#include "ui/WidgetFun.h"
#include "ui/WidgetManager.h"
#include "ui/WidgetScenceXMLparse.h"
#include "ui/WidgetSkinXMLparse.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Generates a skin file, a scene file and a picture in a scratch folder on first use, then lets
// two benchmarks read the same pair. The first goes through WidgetManager's skin store and builds
// nodes, the second only counts what the SAX parser reports, so their ratio shows what the widget
// layer adds to parsing. The release benchmark needs no files: it registers callbacks, puts one
// button under a scene and counts how many releases arrive. WidgetManager and the Director are
// shared by the whole process, so the benchmarks clear what they use before and after their loops.
constexpr int kTemplates = 300;
constexpr int kWidgets = 1000;  // in the scene: 100 panels of 9 widgets and the panels
constexpr int kReleases = 10000;
constexpr int kScreens = 40;  // callbacks registered, one name each

struct Files {
    std::string skin;
    std::string scene;
};

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before anything reads it.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Templates of the kinds a table skin has: panels with a picture, a colour
// layer and a few children, each with properties, user values and a small
// action tree.
std::string skinText(const std::string& picture) {
    std::string text = "<Skin>\n<WidgetNode Name=\"Error\"/>\n";
    // Counting starts at 1 because the Error node above is already one template: T1 to T299 plus
    // Error make 300.
    for (int i = 1; i < kTemplates; ++i) {
        const std::string n = std::to_string(i);
        // The remainder fixes the kind, and sceneText relies on it: T3 is a picture, T4 a colour
        // layer, T5 a node with two children. Reordering the cases changes which templates the
        // panels of the scene use.
        switch (i % 3) {
            case 0:
                text += "<WidgetImagic Name=\"T" + n + "\" TextureInfo=\"" + picture + "\">";
                text += "<Property Key=\"Pos\" Value=\"10 20\"/><Property Key=\"Aple\" Value=\"0.8\"/>";
                text +=
                    "<Property Key=\"FlipX\" Value=\"true\"/><UserInfo Key=\"Index\" Value=\"" + n + "\"/>";
                text +=
                    "<WaiteTime Name=\"ActionStart\" SaveAction=\"true\" Time=\"0.1:0.5\">"
                    "<ScaleTo Time=\"0.2\" Scale=\"1.2\"/><ApleTo Time=\"0.2\" Aple=\"1\"/></WaiteTime>";
                text += "</WidgetImagic>\n";
                break;
            case 1:
                text += "<WidgetPanle Name=\"T" + n + "\" Size=\"200 100\" Color=\"20 60 20\">";
                text += "<Property Key=\"Aple\" Value=\"0.5\"/><Property Key=\"Tag\" Value=\"" + n + "\"/>";
                text += "<Action Key=\"Hide\" Value=\"T" + n + "\"/></WidgetPanle>\n";
                break;
            default:
                text += "<WidgetNode Name=\"T" + n + "\" Oder=\"2\">";
                text +=
                    "<Property Key=\"Scale\" Value=\"0.9\"/><Property Key=\"AnchorPos\" Value=\"0.5 0.5\"/>";
                text += "<UserInfo Key=\"OutPos\" Value=\"300 0\"/><UserInfo Key=\"InPos\" Value=\"0 0\"/>";
                text += "<WidgetNode Name=\"Title\"><Property Key=\"Pos\" Value=\"5 5\"/></WidgetNode>";
                text += "<WidgetNode Name=\"Body\"/></WidgetNode>\n";
                break;
        }
    }
    return text + "</Skin>\n";
}

// Here built counts panels and children together. Each round adds one panel and nine children, so
// panel 99 brings the total to exactly 1,000 and ends the loop.
std::string sceneText() {
    std::string text = "<Scene>\n";
    int built = 0;
    for (int panel = 0; built < kWidgets; ++panel) {
        const std::string n = std::to_string(panel);
        // 2 + 3 * (panel % 99) picks only templates whose number leaves 2 when divided by 3, the
        // ones with Title and Body children. Panel 0 takes T2, panel 98 takes T296, and panel 99
        // wraps round to T2, so the number stays below kTemplates.
        text += "<Widget Name=\"Panel" + n + "\" SkinTempName=\"T" + std::to_string(2 + 3 * (panel % 99)) +
                "\"><Property Key=\"Pos\" Value=\"" + std::to_string(panel * 10) + " 100\"/>";
        ++built;
        // Children walk through T1 to T299 in turn and wrap: panel 33, child 2 gives 1 + 299 %
        // 299, which is T1 again. Error is not reached, as the smallest number is 1.
        for (int child = 0; child < 9 && built < kWidgets; ++child, ++built) {
            text += "<Widget Name=\"Item" + std::to_string(child) + "\" SkinTempName=\"T" +
                    std::to_string(1 + (panel * 9 + child) % (kTemplates - 1)) +
                    "\"><UserInfo Key=\"Seat\" Value=\"" + std::to_string(child) + "\"/></Widget>";
        }
        text += "</Widget>\n";
    }
    return text + "</Scene>\n";
}

// The static is filled on the first call. Both file benchmarks call this before their loops, so
// writing the files is not in the measured time.
const Files& files() {
    static const Files written = [] {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/bench-skin-XXXXXX";
        const std::string dir = mkdtemp(folder);
        const std::string picture = dir + "/tile.png";
        if (!eng::Image::create(64, 96, {230, 220, 200, 255})->savePng(picture)) {
            std::fprintf(stderr, "bench_skin: cannot write %s\n", picture.c_str());
            std::abort();
        }
        Files f{dir + "/skin.xml", dir + "/scene.xml"};
        write(f.skin, skinText(picture));
        write(f.scene, sceneText());
        eng::TextureCache::instance().addImage(picture);  // decoded once, as a running client has it
        return f;
    }();
    return written;
}

// One iteration is the full cycle of emptying the skin store, reading the skin, building the scene
// and draining the pool, and all of it is timed.
void BM_SkinScene(benchmark::State& state) {
    const Files& f = files();
    WidgetManager* manager = WidgetManager::Instance();
    for (auto _ : state) {
        manager->clearWidgetSkin();
        WidgetSkinXMLparse skin;
        eng::Node* root = eng::Node::create();
        // The scene names its templates by SkinTempName, so the skin is read first; if it fails,
        // the short circuit leaves the scene unbuilt.
        if (!skin.parseFile(f.skin) || !WidgetScenceXMLparse::build(f.scene, root)) {
            state.SkipWithError("the skin or the scene did not load");
            break;
        }
        // Only the panels hang directly under root, 1000 / 10 = 100 of them. This holds while
        // kWidgets is a multiple of ten: 1,005 would give 101 panels against a quotient of 100.
        if (root->getChildrenCount() != kWidgets / 10) {
            state.SkipWithError("the scene did not build every panel");
            break;
        }
        eng::AutoreleasePool::instance().drain();
    }
    manager->clearWidgetSkin();
}
BENCHMARK(BM_SkinScene)->Unit(benchmark::kMillisecond);

class CountingDelegate final : public eng::SaxDelegate {
public:
    void startElement(std::string_view name, const eng::SaxAttributes& attributes) override {
        // Adds the length of the name and the attribute count, not one per element, so the handler
        // has to touch both arguments. A Property with Key and Value adds 8 + 2 = 10.
        elements += name.size() + static_cast<size_t>(attributes.size());
    }
    size_t elements = 0;
};

void BM_SaxOnly(benchmark::State& state) {
    const Files& f = files();
    for (auto _ : state) {
        CountingDelegate delegate;
        eng::SaxParser parser(delegate);
        const bool parsed = parser.parseFile(f.skin) && parser.parseFile(f.scene);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(delegate.elements);
    }
}
BENCHMARK(BM_SaxOnly)->Unit(benchmark::kMillisecond);

struct Screen : eng::Ref {
    void onRelease(eng::Ref*, WidgetUserInfo*) { ++calls; }
    long calls = 0;
};

void BM_ReleaseDispatch(benchmark::State& state) {
    eng::Director::instance().purge();
    eng::Node* scene = eng::Node::create();
    eng::Director::instance().runScene(scene);
    WidgetManager* manager = WidgetManager::Instance();
    // Callbacks left in the static list would lengthen the search being measured, so the list
    // starts with the 40 names below and nothing else.
    WidgetManager::clearButtonCB();
    Screen screen;
    for (int i = 0; i < kScreens; ++i) {
        manager->addButtonCB("Button_" + std::to_string(i), &screen, &Screen::onRelease);
    }
    eng::Node* root = eng::Node::create();
    scene->addChild(root);
    // The user info is set first because the next line writes through the pointer that getUserInfo
    // returns.
    WidgetFun::setWidgetUserInfo(root, "Panel", "x");
    WidgetFun::getUserInfo(root)->sceneRoot = true;
    eng::Node* button = eng::Node::create();
    root->addChild(button);
    // Button_20 sits in the middle of the 40 registered names, so the match is neither the first
    // nor the last entry.
    WidgetUserInfo* info = WidgetUserInfo::create("Button_20");
    info->buttonBindings.push_back({"Sound", ""});
    button->setUserObject(info);
    for (auto _ : state) {
        for (int i = 0; i < kReleases; ++i) {
            manager->ButtonRelease(button);
        }
    }
    // screen is local and starts at zero on every call of this function, so the count has to match
    // exactly: 3 iterations mean 30,000 calls.
    if (screen.calls != static_cast<long>(state.iterations()) * kReleases) {
        state.SkipWithError("not every release reached its callback");
    }
    // The callbacks were registered with the address of the local screen, so they are removed
    // before it goes out of scope.
    WidgetManager::clearButtonCB();
    eng::Director::instance().purge();
}
BENCHMARK(BM_ReleaseDispatch)->Unit(benchmark::kMicrosecond);

BENCH_FIGURES([](const bench::Results& results) {
    const double build = results.nsPerIteration("BM_SkinScene");
    const double sax = results.nsPerIteration("BM_SaxOnly");
    const double release = results.nsPerIteration("BM_ReleaseDispatch");
    if (build > 0) {
        bench::figure("skin_scene_ms", build / 1e6, "ms");
    }
    if (build > 0 && sax > 0) {
        bench::figure("skin_scene_vs_sax", build / sax, "ratio");
    }
    // The time is for a whole iteration of 10,000 releases, not for a single one: 2,000,000 ns are
    // reported as 2,000 us.
    if (release > 0) {
        bench::figure("release_dispatch_us", release / 1000, "us");
    }
});

}  // namespace
