/*
 * Keeps a table from method name to callback and carries texts to it through the Director's queue.
 * deliver() touches no table itself; it queues a task that looks the name up when it runs. A
 * callback set or cleared between the two therefore decides what happens to a waiting text.
 */
#include "engine/platform/NativeCallbacks.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <map>
#include <utility>

namespace eng {

namespace {

// Read and written on the main thread only.
std::map<std::string, NativeCallbacks::Callback>& callbacks() {
    static std::map<std::string, NativeCallbacks::Callback> registered;
    return registered;
}

void run(const std::string& method, const std::string& text) {
    auto found = callbacks().find(method);
    if (found == callbacks().end()) {
        log("native callback %s has no receiver; dropped", method.c_str());
        return;
    }
    // A copy: the callback may replace itself.
    NativeCallbacks::Callback callback = found->second;
    callback(text);
}

}  // namespace

void NativeCallbacks::set(const std::string& method, Callback callback) {
    // An empty std::function would throw when called, so it is never stored, and isSet() can go by
    // the key alone.
    if (callback) {
        callbacks()[method] = std::move(callback);
    } else {
        callbacks().erase(method);
    }
}

bool NativeCallbacks::isSet(const std::string& method) {
    return callbacks().count(method) != 0;
}

void NativeCallbacks::deliver(std::string method, std::string text) {
    // The task owns both strings, so the caller's may be gone by the time it runs.
    Director::instance().runOnMainThread(
        [method = std::move(method), text = std::move(text)] { run(method, text); });
}

void NativeCallbacks::reset() {
    callbacks().clear();
}

}  // namespace eng
