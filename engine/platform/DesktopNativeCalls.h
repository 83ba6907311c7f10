#pragma once

#include "engine/platform/DesktopSignIn.h"
#include "engine/platform/NativeCalls.h"
#include "engine/platform/ShareOutbox.h"
#include "engine/platform/SoundRecorder.h"
#include "engine/platform/UrlOpener.h"

#include <map>
#include <memory>
#include <string>

// The native host of the desktop client: the static methods of the class
// `Native`, by the same names and JNI signatures as on a device, carried
// out natively. "LoginWX" signs in through the OAuth stand-in
// (DesktopSignIn), "ShareUrlWX" and "ShareImageWX" write to the outbox
// (ShareOutbox), "showWebView" starts the desktop's URL opener
// (UrlOpener), "startSoundRecord"/"stopSoundRecord" record from SDL capture
// (SoundRecorder). A method by another name or signature, or on another
// class, is not found, as on a device. Strings and the class are local
// references the caller deletes; liveReferences() counts them.
namespace eng {

class FileUtils;
class HttpClient;
class Scheduler;
class SettingsStore;

struct DesktopPlatformSettings {
    DesktopSignInSettings signIn;
    std::string urlOpener = "xdg-open";
};

class DesktopNativeCalls final : public NativeCalls {
public:
    // Not owned; all of them outlive the host.
    DesktopNativeCalls(DesktopPlatformSettings settings, FileUtils& files, SettingsStore& store,
                       HttpClient& http, Scheduler& scheduler);
    // The engine's own instances: the writable directory, the settings
    // store, the HTTP client and the Director's scheduler.
    explicit DesktopNativeCalls(DesktopPlatformSettings settings);
    ~DesktopNativeCalls() override;

    bool findStaticMethod(const char* classPath, const char* name, const char* signature,
                          NativeMethod& method) override;
    NativeRef newString(const std::string& utf8) override;
    void callStaticVoid(const NativeMethod& method, const std::vector<NativeArg>& args) override;
    NativeRef callStaticString(const NativeMethod& method, const std::vector<NativeArg>& args) override;
    std::string stringText(NativeRef string) override;
    void deleteLocalRef(NativeRef ref) override;

    // Local references handed out and not deleted yet.
    size_t liveReferences() const { return m_references.size(); }

    DesktopSignIn& signIn() { return m_signIn; }
    UrlOpener& urlOpener() { return m_opener; }
    SoundRecorder& recorder() { return m_recorder; }

private:
    // The texts and integers of `args`, in order; false (logged) for a reference not handed out here.
    bool unpack(const NativeMethod& method, const std::vector<NativeArg>& args,
                std::vector<std::string>& texts, std::vector<int>& numbers) const;
    // Runs `method`; the text it returns (stopSoundRecord) or empty.
    std::string run(const NativeMethod& method, const std::vector<NativeArg>& args, const char* returnType);

    DesktopSignIn m_signIn;
    ShareOutbox m_outbox;
    UrlOpener m_opener;
    SoundRecorder m_recorder;
    std::map<NativeRef, std::unique_ptr<std::string>> m_references;  // strings, and the class as its path
};

}  // namespace eng
