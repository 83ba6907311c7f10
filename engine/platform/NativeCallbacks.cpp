#include "engine/platform/NativeCallbacks.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <map>
#include <utility>
#include <vector>

namespace eng {

namespace {

constexpr char kDeliverKey[] = "native-callbacks";

struct DeliveryTarget final : Ref {};

struct Delivery {
    std::string method;
    std::string text;
};

std::map<std::string, NativeCallbacks::Callback>& callbacks() {
    static std::map<std::string, NativeCallbacks::Callback> registered;
    return registered;
}

std::vector<Delivery>& queue() {
    static std::vector<Delivery> waiting;
    return waiting;
}

// What the scheduler knows the delivery by; lives for the process.
Ref* target() {
    static Ref* const kTarget = new DeliveryTarget;
    return kTarget;
}

void deliverWaiting() {
    // Callbacks may hand over more texts: those wait for the next frame.
    std::vector<Delivery> due = std::exchange(queue(), {});
    for (const Delivery& delivery : due) {
        auto found = callbacks().find(delivery.method);
        if (found == callbacks().end()) {
            log("native callback %s has no receiver; dropped", delivery.method.c_str());
            continue;
        }
        // A copy: the callback may replace itself.
        NativeCallbacks::Callback callback = found->second;
        callback(delivery.text);
    }
}

}  // namespace

void NativeCallbacks::set(const std::string& method, Callback callback) {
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
    queue().push_back({std::move(method), std::move(text)});
    Scheduler& scheduler = Director::instance().getScheduler();
    if (!scheduler.isScheduled(target(), kDeliverKey)) {
        scheduler.scheduleOnce(
            target(), kDeliverKey, [](float) { deliverWaiting(); }, 0);
    }
}

size_t NativeCallbacks::pending() {
    return queue().size();
}

void NativeCallbacks::reset() {
    callbacks().clear();
    queue().clear();
    Director::instance().getScheduler().unschedule(target(), kDeliverKey);
}

}  // namespace eng
