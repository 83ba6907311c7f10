// Arbitrary game messages through a table base with handlers registered
// (first byte: the sub-command), and arbitrary bodies as received voice
// clips into a scratch writable directory. Handlers read every byte they
// are given, so a payload handed on with the wrong size shows as an over-read.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/services/FileUtils.h"
#include "room/GameBase.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class FuzzTable final : public GameBase {
public:
    void upSelfPlayerInfo() override {}
};

char g_scratch[] = "/tmp/fuzz-game-base-XXXXXX";

FuzzTable* table() {
    static FuzzTable* t = [] {
        require(::mkdtemp(g_scratch) != nullptr);
        std::atexit([] { std::filesystem::remove_all(g_scratch); });
        eng::FileUtils::instance().setWritableDir(g_scratch);
        auto* made = new FuzzTable();
        for (int sub : {100, 101, 102, 150}) {
            made->addNetCB(
                sub, made,
                [](void* data, int size) {
                    require(size >= 0);
                    const auto* bytes = static_cast<const volatile uint8_t*>(data);
                    unsigned sum = 0;
                    for (int i = 0; i < size; ++i) {
                        sum += bytes[i];
                    }
                    (void)sum;
                },
                "fuzz" + std::to_string(sub));
        }
        return made;
    }();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    FuzzTable* t = table();
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        t->RevTalkFile(body.data(), int(body.size()));
    } else {
        t->OnEventGameMessage(100 + data[0] % 60, body.data(), int(body.size()));
    }
    return 0;
}
