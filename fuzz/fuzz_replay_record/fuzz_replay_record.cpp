// Arbitrary bytes as a hand's record file: read and checked, then stepped
// to the end. Every run must end, within the 100 draws and discards a record
// can hold plus the operations on them.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/services/FileUtils.h"
#include "mahjong/HandRecordFile.h"
#include "replay/ReplaySteps.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

char g_scratch[] = "/tmp/fuzz-replay-XXXXXX";

void useScratch() {
    static const bool made = [] {
        require(::mkdtemp(g_scratch) != nullptr);
        std::atexit([] { std::filesystem::remove_all(g_scratch); });
        eng::FileUtils::instance().setWritableDir(g_scratch);
        return true;
    }();
    (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useScratch();
    require(eng::FileUtils::instance().writeFile("1", data, size));
    HandRecord::Contents contents;
    if (HandRecord::read("1", contents) != HandRecord::ReadResult::Ok) {
        return 0;
    }
    ReplaySteps steps(contents);
    int count = 0;
    while (steps.next().kind != ReplaySteps::Kind::End) {
        require(++count <= 4 * kReplayEntries);
    }
    return 0;
}
