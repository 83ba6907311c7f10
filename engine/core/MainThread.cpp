#include "engine/core/MainThread.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <thread>

namespace eng::mainthread {
namespace {

// Written once by adopt() before any other thread exists.
std::thread::id g_main;

}  // namespace

void adopt() {
    g_main = std::this_thread::get_id();
}

bool current() {
    return g_main == std::thread::id() || g_main == std::this_thread::get_id();
}

void check(const char* where) {
    if (!current()) {
        log("%s called off the main thread", where);
        std::abort();
    }
}

}  // namespace eng::mainthread
