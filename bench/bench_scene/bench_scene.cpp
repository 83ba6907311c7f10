// The cost of one frame of a scene of 2,000 sprites, 500 of them turning:
// update (actions and scheduler), visit (transforms and quads, into a renderer
// that drops them), and offscreen rendering; against the same quads handed
// to SDL_RenderGeometry directly, without the scene graph.
#include "engine/core/CompositeActions.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/TransformActions.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/Figures.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The figure name update_visit_2000_ms carries this count as text, so changing the number here
// means renaming the figure too.
constexpr int kSprites = 2000;
constexpr int kMoving = 500;
constexpr eng::Size kDesign{1280, 720};

// Takes the quads of a visit and drops them.
class NullRenderer final : public eng::Renderer {
public:
    void drawTriangles(const eng::Texture*, const eng::Vertex*, int vertexCount, const int*, int,
                       eng::BlendMode) override {
        // The running total gives BM_SceneVisit a result to hand to DoNotOptimize once its loop
        // ends.
        vertices += vertexCount;
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    eng::Size surfaceSize() const override { return kDesign; }

    long vertices = 0;
};

// Keeps the quads of one visit as SDL vertices in the offscreen surface's pixels.
class QuadRecorder final : public eng::Renderer {
public:
    // The y flip turns the scene's upward axis into the surface's downward one: with a height of
    // 720, a vertex at y 700 lands at 20. The index list is dropped, because the replay supplies
    // its own.
    void drawTriangles(const eng::Texture* texture, const eng::Vertex* in, int vertexCount, const int*, int,
                       eng::BlendMode) override {
        for (int i = 0; i < vertexCount; ++i) {
            vertices.push_back({{in[i].position.x, kDesign.height - in[i].position.y},
                                {in[i].color.r, in[i].color.g, in[i].color.b, in[i].color.a},
                                {in[i].uv.x, in[i].uv.y}});
        }
        // One entry is added per call, while the replay takes vertices q * 4 to q * 4 + 3 for
        // entry q. The two lists only line up if each call brings exactly four vertices.
        textures.push_back(texture);
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    eng::Size surfaceSize() const override { return kDesign; }

    std::vector<SDL_Vertex> vertices;
    std::vector<const eng::Texture*> textures;  // one per quad
};

// Built once, on the first call to instance(), and shared by the benchmarks here. Stepping the
// director in BM_SceneUpdate goes on turning the live scene, but m_quads keeps the pose recorded
// in the constructor.
class Scene {
public:
    static Scene& instance() {
        static Scene scene;
        return scene;
    }

    eng::OffscreenRenderer& renderer() { return *m_renderer; }
    const QuadRecorder& quads() const { return m_quads; }

private:
    Scene() {
        eng::Director& director = eng::Director::instance();
        director.setDesignSize(kDesign);
        director.setWindowSize(kDesign);
        m_renderer = eng::OffscreenRenderer::create(kDesign, static_cast<int>(kDesign.width),
                                                    static_cast<int>(kDesign.height));
        auto picture = eng::Image::create(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The largest coordinate is 31, so x * 8 peaks at 248 and still fits a byte.
                picture->setPixel(x, y, {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 128, 255});
            }
        }
        eng::Texture* texture = eng::Texture::createWithImage(std::move(picture));

        eng::Node* scene = eng::Node::create();
        uint32_t seed = 12345;
        // A linear congruential generator with a fixed seed, so the layout does not depend on a
        // random source. The shift drops the lowest bits, which repeat quickly in such a
        // generator. Results are whole numbers from 0 to range - 1.
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>((seed >> 8) % static_cast<uint32_t>(range));
        };
        for (int i = 0; i < kSprites; ++i) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
            sprite->setAnchorPoint({0.5f, 0.5f});
            sprite->setPosition(next(1280), next(720));
            sprite->setRotation(next(360));
            // Each axis is scaled on its own, from 0.5 to 1.49.
            sprite->setScale(0.5f + next(100) / 100.0f, 0.5f + next(100) / 100.0f);
            // The range is 128 to 255, so the sum cannot overflow the byte and no sprite is fully
            // transparent.
            sprite->setOpacity(static_cast<uint8_t>(128 + next(128)));
            if (i < kMoving) {
                // Repeating forever keeps these sprites changing however many steps the benchmark
                // library decides to run.
                sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(2, 360)));
            }
            scene->addChild(sprite);
        }
        director.runScene(scene);
        director.step(1.0f / 60);  // enters the scene, starts the actions, drains the pool
        // Recording comes after the step, because the scene is only entered there.
        director.render(m_quads);
    }

    std::unique_ptr<eng::OffscreenRenderer> m_renderer;
    QuadRecorder m_quads;
};

void BM_SceneUpdate(benchmark::State& state) {
    // Called ahead of the loop so that building the scene is not timed.
    Scene::instance();
    eng::Director& director = eng::Director::instance();
    for (auto _ : state) {
        director.step(1.0f / 60);
    }
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_SceneVisit(benchmark::State& state) {
    Scene::instance();
    NullRenderer null;
    for (auto _ : state) {
        eng::Director::instance().render(null);
    }
    benchmark::DoNotOptimize(null.vertices);
}
BENCHMARK(BM_SceneVisit)->Unit(benchmark::kMicrosecond);

void BM_SceneRenderOffscreen(benchmark::State& state) {
    eng::OffscreenRenderer& renderer = Scene::instance().renderer();
    for (auto _ : state) {
        renderer.beginFrame();
        eng::Director::instance().render(renderer);
        renderer.endFrame();
        // SDL may queue draw commands, so the flush makes the drawing happen inside the iteration
        // that is being timed.
        SDL_RenderFlush(renderer.sdlRenderer());
    }
}
BENCHMARK(BM_SceneRenderOffscreen)->Unit(benchmark::kMillisecond);

void BM_DirectRenderOffscreen(benchmark::State& state) {
    Scene& scene = Scene::instance();
    SDL_Renderer* renderer = scene.renderer().sdlRenderer();
    const QuadRecorder& quads = scene.quads();
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from corner 0 to corner 2.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<SDL_Texture*> textures;
    for (const eng::Texture* texture : quads.textures) {
        // The SDL textures are looked up once before the loop, which leaves only SDL's own drawing
        // in the timed part.
        textures.push_back(texture->sdlTexture(renderer));
        SDL_SetTextureBlendMode(textures.back(), SDL_BLENDMODE_BLEND);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t q = 0; q < textures.size(); ++q) {
            // Quad 3, for example, reads vertices 12 to 15. Each quad gets a call of its own, in
            // the order in which the visit produced them.
            SDL_RenderGeometry(renderer, textures[q], &quads.vertices[q * 4], 4, kIndices, 6);
        }
        SDL_RenderFlush(renderer);
    }
}
BENCHMARK(BM_DirectRenderOffscreen)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    double update = results.nsPerIteration("BM_SceneUpdate");
    double visit = results.nsPerIteration("BM_SceneVisit");
    double render = results.nsPerIteration("BM_SceneRenderOffscreen");
    double direct = results.nsPerIteration("BM_DirectRenderOffscreen");
    // The check keeps a zero baseline from being used as a divisor.
    if (direct > 0) {
        bench::figure("render_vs_direct", render / direct, "ratio");
    }
    // Both parts must be present, or the sum would pass off half a frame as a whole one. Times are
    // in nanoseconds: 1,500,000 for update and 2,500,000 for visit give 4 ms.
    if (update > 0 && visit > 0) {
        bench::figure("update_visit_2000_ms", (update + visit) / 1e6, "ms");
    }
});

}  // namespace
