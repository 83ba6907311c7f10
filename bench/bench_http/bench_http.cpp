// Frame cost while 50 head images arrive at once from a real HTTP server on
// loopback: 50 widgets ask for 50 different heads, then frames are stepped
// (HTTP polling, queueing, one decode-and-save per frame) until every head
// shows. The figure is the worst frame, against decoding one of those
// pictures alone in the same run. Frames are measured in the main thread's
// CPU time (head_frame_wall_ms gives the wall-clock worst too). The frame that starts the 50 transfers is
// reported on its own (head_send_frame_ms): it is the HTTP client's connects,
// not the arrival.
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "support/Figures.h"
#include "web/ImagicDownManager.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <time.h>
#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kHeads = 50;
constexpr int kHeadSize = 132;

struct Scratch {
    Scratch() {
        char name[] = "/tmp/bench-http-XXXXXX";
        dir = std::string(::mkdtemp(name)) + "/";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

const std::string& scratch() {
    static const Scratch s;
    return s.dir;
}

// A head-sized PNG that does not compress to nothing: soft noise over a gradient.
const std::string& headPng() {
    static const std::string bytes = [] {
        auto image = eng::Image::create(kHeadSize, kHeadSize);
        std::mt19937 random(7);
        for (int y = 0; y < kHeadSize; ++y) {
            for (int x = 0; x < kHeadSize; ++x) {
                const auto noise = static_cast<unsigned char>(random() % 48);
                image->setPixel(x, y,
                                {static_cast<unsigned char>(x + noise), static_cast<unsigned char>(y + noise),
                                 static_cast<unsigned char>(160 + noise / 2), 255});
            }
        }
        const std::string path = scratch() + "head.png";
        if (!image->savePng(path)) {
            std::fprintf(stderr, "bench_http: cannot write %s\n", path.c_str());
            std::abort();
        }
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// CPU time of the calling thread: a frame's own work, without the time the
// (shared, busy) machine gives to other processes in the middle of it.
double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class HeadServer {
public:
    HeadServer() {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(kHeads); };
        m_server.Get(R"(/head/(\d+)/132)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(headPng(), "image/png");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~HeadServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url(int head) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/head/" + std::to_string(head) + "/0";
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

void BM_HeadFramesWorst(benchmark::State& state) {
    eng::setLogObserver([](const char*) {});
    eng::FileUtils::instance().setWritableDir(scratch() + "data/");
    HeadServer server;
    std::vector<eng::Sprite*> sprites;
    for (int i = 0; i < kHeads; ++i) {
        sprites.push_back(eng::Sprite::create());
        sprites.back()->retain();
    }
    eng::Director& director = eng::Director::instance();
    long long user = 0;
    double frames = 0;
    double sendFrames = 0;
    double wallFrames = 0;
    int iterations = 0;
    for (auto _ : state) {
        auto* manager = new ImagicDownManager();
        for (eng::Sprite* sprite : sprites) {
            ++user;
            manager->addDown(sprite, server.url(static_cast<int>(user)), user, false);
        }
        // The first frame starts the 50 transfers (the HTTP client connects them);
        // the frames after it receive, queue and decode the replies.
        double sendFrame = 0;
        double worst = 0;
        double worstWall = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!manager->waiting().empty() && std::chrono::steady_clock::now() < deadline) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadSeconds();
            director.step(1.0f / 60);
            const double frame = threadSeconds() - cpuStart;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (frames == 0) {
                sendFrame = frame;
            } else {
                worst = std::max(worst, frame);
                worstWall = std::max(worstWall, wall);
            }
            frames += 1;
            // The rest of a 60 Hz frame, in which the replies keep arriving.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!manager->waiting().empty()) {
            state.SkipWithError("heads did not arrive");
        }
        sendFrames += sendFrame;
        wallFrames += worstWall;
        frames = 0;
        ++iterations;
        state.SetIterationTime(worst);
        manager->release();
        eng::TextureCache::instance().removeAllTextures();
        std::error_code ignored;
        std::filesystem::remove_all(scratch() + "data/", ignored);
    }
    state.counters["send_frame_ms"] = iterations > 0 ? sendFrames / iterations * 1e3 : 0;
    state.counters["wall_frame_ms"] = iterations > 0 ? wallFrames / iterations * 1e3 : 0;
    for (eng::Sprite* sprite : sprites) {
        sprite->release();
    }
    eng::setLogObserver(nullptr);
}
BENCHMARK(BM_HeadFramesWorst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DecodeOneHead(benchmark::State& state) {
    const std::string& bytes = headPng();
    for (auto _ : state) {
        auto image = eng::Image::fromMemory(bytes.data(), bytes.size(), "head");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_DecodeOneHead)->Unit(benchmark::kMillisecond);

BENCH_FIGURES([](const bench::Results& results) {
    const double frame = results.nsPerIteration("BM_HeadFramesWorst/iterations:20/manual_time");
    const double decode = results.nsPerIteration("BM_DecodeOneHead");
    bench::figure("head_frame_ms", frame / 1e6, "ms");
    bench::figure("head_frame_wall_ms",
                  results.counter("BM_HeadFramesWorst/iterations:20/manual_time", "wall_frame_ms"), "ms");
    bench::figure("head_send_frame_ms",
                  results.counter("BM_HeadFramesWorst/iterations:20/manual_time", "send_frame_ms"), "ms");
    bench::figure("head_frame_vs_decode", decode > 0 ? frame / decode : 0, "ratio");
});

}  // namespace
