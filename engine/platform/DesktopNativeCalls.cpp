/*
 * Answers JNI-style calls by matching class path, name and signature against a fixed table and
 * passing the arguments to sign-in, outbox, URL opener or recorder. A caller finds a method, makes
 * its string arguments with newString(), calls, and deletes the references it was given.
 * References to strings and to the class alike are addresses of heap strings owned by
 * m_references, so a lookup there tells whether one is live. Both call functions go through run(),
 * which checks the method, its signature and the arguments before starting anything.
 */
#include "engine/platform/DesktopNativeCalls.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/NativeClass.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"

#include <cstring>

namespace eng {

namespace {

enum class Kind { Login, ShareLink, SharePicture, WebView, StartRecording, StopRecording };

// One method of `Native` as the desktop carries it out.
struct Method {
    const char* name;
    const char* signature;
    Kind kind;
};

// A found NativeMethod points at its entry here, and run() picks arguments by position, so a
// changed signature needs its case in run() changed too.
const Method kMethods[] = {
    {"LoginWX", "(Ljava/lang/String;Ljava/lang/String;)V", Kind::Login},
    {"ShareUrlWX", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", Kind::ShareLink},
    {"ShareImageWX", "(Ljava/lang/String;I)V", Kind::SharePicture},
    {"showWebView", "(Ljava/lang/String;)V", Kind::WebView},
    {"startSoundRecord", "()V", Kind::StartRecording},
    {"stopSoundRecord", "()Ljava/lang/String;", Kind::StopRecording},
};

}  // namespace

DesktopNativeCalls::DesktopNativeCalls(DesktopPlatformSettings settings, FileUtils& files,
                                       SettingsStore& store, HttpClient& http, Scheduler& scheduler)
    : m_signIn(std::move(settings.signIn), store, http),
      m_outbox(files),
      m_opener(std::move(settings.urlOpener)),
      m_recorder(files, scheduler) {}

DesktopNativeCalls::DesktopNativeCalls(DesktopPlatformSettings settings)
    : DesktopNativeCalls(std::move(settings), FileUtils::instance(), SettingsStore::instance(),
                         HttpClient::instance(), Director::instance().getScheduler()) {}

DesktopNativeCalls::~DesktopNativeCalls() = default;

bool DesktopNativeCalls::findStaticMethod(const char* classPath, const char* name, const char* signature,
                                          NativeMethod& method) {
    // Cleared first, so a failed search leaves no method behind from an earlier one.
    method = {};
    if (std::strcmp(classPath, kNativeClassPath) != 0) {
        return false;
    }
    for (const Method& candidate : kMethods) {
        if (std::strcmp(candidate.name, name) == 0 && std::strcmp(candidate.signature, signature) == 0) {
            auto classRef = std::make_unique<std::string>(classPath);
            // The string's address is the reference, and it stays valid when ownership moves into
            // the map. Each successful search adds a new one for the caller to delete.
            method.classRef = classRef.get();
            m_references.emplace(method.classRef, std::move(classRef));
            method.method = const_cast<Method*>(&candidate);
            method.name = name;
            method.signature = signature;
            return true;
        }
    }
    return false;
}

NativeRef DesktopNativeCalls::newString(const std::string& utf8) {
    auto text = std::make_unique<std::string>(utf8);
    NativeRef ref = text.get();
    m_references.emplace(ref, std::move(text));
    return ref;
}

// Texts and integers keep their order only within their own kind: for ShareUrlWX the three strings
// become texts[0] to texts[2] and the integer numbers[0]. The strings are copied, so the call no
// longer depends on the references.
bool DesktopNativeCalls::unpack(const NativeMethod& method, const std::vector<NativeArg>& args,
                                std::vector<std::string>& texts, std::vector<int>& numbers) const {
    for (const NativeArg& arg : args) {
        if (const int32_t* number = std::get_if<int32_t>(&arg)) {
            numbers.push_back(*number);
            continue;
        }
        auto found = m_references.find(std::get<NativeRef>(arg));
        if (found == m_references.end()) {
            log("desktop host: %s was given a reference it did not make", method.name.c_str());
            return false;
        }
        texts.push_back(*found->second);
    }
    return true;
}

std::string DesktopNativeCalls::run(const NativeMethod& method, const std::vector<NativeArg>& args,
                                    const char* returnType) {
    const auto* entry = static_cast<const Method*>(method.method);
    // A method whose class reference was deleted is refused like one that was never found.
    if (entry == nullptr || m_references.count(method.classRef) == 0) {
        log("desktop host: %s was called without being found", method.name.c_str());
        return {};
    }
    // The caller's kind of call must match too: stopSoundRecord through callStaticVoid() ends
    // here, since its signature returns a string, and the recorder is not stopped.
    if (returnType != NativeCalls::returnType(method.signature) || !argumentsFit(method.signature, args)) {
        log("desktop host: the arguments of %s do not fit its signature %s", method.name.c_str(),
            method.signature.c_str());
        return {};
    }
    std::vector<std::string> texts;
    std::vector<int> numbers;
    if (!unpack(method, args, texts, numbers)) {
        return {};
    }
    // The signature check above guarantees the counts.
    switch (entry->kind) {
        case Kind::Login:
            m_signIn.start();
            break;
        case Kind::ShareLink:
            m_outbox.shareLink(texts[0], texts[1], texts[2], numbers[0]);
            break;
        case Kind::SharePicture:
            m_outbox.sharePicture(texts[0], numbers[0]);
            break;
        case Kind::WebView:
            m_opener.open(texts[0]);
            break;
        case Kind::StartRecording:
            m_recorder.start();
            break;
        // The one case with a result; the others break out to the empty text below.
        case Kind::StopRecording:
            return m_recorder.stop();
    }
    return {};
}

void DesktopNativeCalls::callStaticVoid(const NativeMethod& method, const std::vector<NativeArg>& args) {
    run(method, args, "V");
}

NativeRef DesktopNativeCalls::callStaticString(const NativeMethod& method,
                                               const std::vector<NativeArg>& args) {
    // Like a Java method that returned null, nothing comes back when the call is refused.
    if (static_cast<const Method*>(method.method) == nullptr) {
        return nullptr;
    }
    // A refusal inside run() still yields a reference, to an empty string, which the caller
    // deletes like any other.
    return newString(run(method, args, "Ljava/lang/String;"));
}

std::string DesktopNativeCalls::stringText(NativeRef string) {
    // A reference that is not in the map, null included, reads as empty text.
    auto found = m_references.find(string);
    return found != m_references.end() ? *found->second : std::string();
}

void DesktopNativeCalls::deleteLocalRef(NativeRef ref) {
    // Erasing frees the string, and does nothing for an unknown reference. For a class reference
    // it also ends the use of the method found with it.
    m_references.erase(ref);
}

}  // namespace eng
