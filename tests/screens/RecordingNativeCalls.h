/*
 * Stands in for the platform side and turns each call into a record that tests can read.
 * Constructing it installs it and destroying it uninstalls whatever is installed, so one should
 * live at a time. Strings pass through as references to texts it owns, and a call resolves them
 * back when it is recorded.
 */
#pragma once

#include "engine/platform/NativeCalls.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// A platform side that has every method and records the calls by name with
// their text arguments; installed while it lives.
class RecordingNativeCalls final : public eng::NativeCalls {
public:
    struct Call {
        std::string name;
        std::vector<std::string> texts;
    };

    RecordingNativeCalls() { install(this); }
    ~RecordingNativeCalls() override { install(nullptr); }

    // Any method is found, whatever its class or signature, so a wrong signature goes unnoticed
    // here.
    bool findStaticMethod(const char*, const char* name, const char* signature,
                          eng::NativeMethod& method) override {
        method.name = name;
        method.signature = signature;
        return true;
    }
    // The reference points into a text held on the heap, so it stays good while the list of
    // strings grows, until the recorder ends.
    eng::NativeRef newString(const std::string& utf8) override {
        auto text = std::make_unique<std::string>(utf8);
        eng::NativeRef ref = text.get();
        m_strings.push_back(std::move(text));
        return ref;
    }
    void callStaticVoid(const eng::NativeMethod& method, const std::vector<eng::NativeArg>& args) override {
        Call call{method.name, {}};
        // Arguments are either string references or 32-bit integers; integers are recorded as
        // decimal text, 1 as "1".
        for (const eng::NativeArg& arg : args) {
            if (const auto* ref = std::get_if<eng::NativeRef>(&arg)) {
                call.texts.push_back(stringText(*ref));
            } else {
                call.texts.push_back(std::to_string(std::get<int32_t>(arg)));
            }
        }
        calls.push_back(std::move(call));
    }
    // Records the name without arguments and answers null, which stringText reads as an empty
    // string.
    eng::NativeRef callStaticString(const eng::NativeMethod& method,
                                    const std::vector<eng::NativeArg>&) override {
        calls.push_back({method.name, {}});
        return nullptr;
    }
    std::string stringText(eng::NativeRef string) override {
        return string != nullptr ? *static_cast<std::string*>(string) : std::string();
    }
    void deleteLocalRef(eng::NativeRef) override {}

    int count(const std::string& name) const {
        int n = 0;
        for (const Call& call : calls) {
            n += call.name == name ? 1 : 0;
        }
        return n;
    }

    std::vector<Call> calls;

private:
    std::vector<std::unique_ptr<std::string>> m_strings;
};
