#pragma once

#include <functional>
#include <string>

// The native methods the platform side calls back (on a device, the native
// methods of the Java class `Native`): each is a name with one text. The
// client says what each one does (main thread only); the host hands the
// texts over. Delivery always reaches the callback on the main thread in a
// later frame, never inside the platform's call, so the receiver needs no
// lock and never runs in the middle of the request that caused it.
namespace eng {

class NativeCallbacks {
public:
    using Callback = std::function<void(const std::string& text)>;

    // Sets what `method` does; an empty callback clears it.
    static void set(const std::string& method, Callback callback);
    static bool isSet(const std::string& method);

    // Hands `text` to the callback of `method` at the start of the next frame
    // through the Director's main-thread queue; callable from any thread (a
    // device's Java side calls from its own). A method with no callback by
    // then is logged by name (never with its text, which may carry a secret)
    // and dropped.
    static void deliver(std::string method, std::string text);

    // Forgets every callback (tests; Director::purge() drops undelivered texts).
    static void reset();
};

}  // namespace eng
