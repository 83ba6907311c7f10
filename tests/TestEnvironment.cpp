// Linked into every test program: tests run without a display or a sound
// device and read the source tree's assets, whether ctest starts them or a
// developer runs one directly. Settings already in the environment win.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("MAHJONG_ASSETS", MAHJONG_SOURCE_DIR "/assets", 0);
    return true;
}();

}  // namespace
