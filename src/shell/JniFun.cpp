/*
 * Carries the client's calls to static Java methods and registers the handlers for the Java side's
 * WeChat answers. Each outgoing method builds a NativeCall on its stack, checks found() before
 * using it further, makes its string arguments through the same object and then calls; the local
 * references go when that object leaves scope. The opposite direction keeps no object here:
 * setWeiXinCallbacks hands its handlers to NativeCallbacks.
 */
#include "shell/JniFun.h"

#include "engine/core/Log.h"
#include "engine/platform/NativeCallbacks.h"
#include "engine/platform/NativeCalls.h"
#include "engine/platform/NativeClass.h"
#include "net/DeploymentSettings.h"

#include <vector>

namespace {

using eng::NativeArg;
using eng::NativeCalls;
using eng::NativeMethod;
using eng::NativeRef;

constexpr char kStringSignature[] = "()Ljava/lang/String;";

// One call of a static method of `Native`: resolves it, makes the platform
// strings, and deletes every local reference when it ends.
class NativeCall {
public:
    // m_found stays false when there is no host, so a caller that tests found() first never
    // reaches the null m_host in string(), callVoid() or callString(), which use it unchecked.
    NativeCall(const char* name, const char* signature) : m_host(NativeCalls::current()) {
        if (m_host == nullptr) {
            eng::log("JniFun: no platform side installed for %s", name);
            return;
        }
        m_found = m_host->findStaticMethod(eng::kNativeClassPath, name, signature, m_method);
    }
    // Runs after callVoid() has returned, because the NativeCall outlives the call expression; the
    // argument strings are therefore still held during the Java call.
    ~NativeCall() {
        if (m_host == nullptr) {
            return;
        }
        for (NativeRef ref : m_strings) {
            m_host->deleteLocalRef(ref);
        }
        m_host->deleteLocalRef(m_method.classRef);
    }
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;

    bool found() const { return m_found; }
    // A platform string of `text` (null counts as empty), deleted with the call.
    NativeArg string(const char* text) {
        NativeRef ref = m_host->newString(text != nullptr ? text : "");
        // Kept so the destructor can delete it. Each call adds its own entry, so shareTextWX,
        // which passes kText twice, records three strings in all.
        m_strings.push_back(ref);
        return ref;
    }
    void callVoid(const std::vector<NativeArg>& args) { m_host->callStaticVoid(m_method, args); }
    std::string callString() {
        // The result is not in m_strings, so it is deleted here, and only after its text has been
        // read into a std::string.
        NativeRef result = m_host->callStaticString(m_method, {});
        std::string text = m_host->stringText(result);
        m_host->deleteLocalRef(result);
        return text;
    }

private:
    NativeCalls* m_host;  // not owned
    NativeMethod m_method;
    std::vector<NativeRef> m_strings;
    bool m_found = false;
};

// Without installed settings the link is an empty string, and the share still goes ahead.
std::string landingPage() {
    const DeploymentSettings* settings = DeploymentSettings::installed();
    if (settings == nullptr) {
        eng::log("JniFun: no deployment settings; the shared link has no landing page");
        return {};
    }
    return settings->landingPage;
}

}  // namespace

void JniFun::longinWX(const char* strAppID, const char* strAppSecret) {
    NativeCall call("LoginWX", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!call.found()) {
        eng::log("JniFun call LoginWX error!");
        return;
    }
    call.callVoid({call.string(strAppID), call.string(strAppSecret)});
    eng::log("JniFun call LoginWX over!");
}

void JniFun::shareTextWX(const char* kText, int nType) {
    NativeCall call("ShareUrlWX", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    if (!call.found()) {
        return;
    }
    const std::string page = landingPage();
    // The order follows the signature's three strings and one int: the page, kText as title and
    // again as description, then the target.
    call.callVoid({call.string(page.c_str()), call.string(kText), call.string(kText), int32_t(nType)});
    eng::log("JniFun call ShareUrlWX over!");
}

void JniFun::shareImageWX(const char* ImgPath, int nType) {
    NativeCall call("ShareImageWX", "(Ljava/lang/String;I)V");
    if (!call.found()) {
        eng::log("JniFun call ShareImageWX error!");
        return;
    }
    call.callVoid({call.string(ImgPath), int32_t(nType)});
    eng::log("JniFun call ShareImageWX over!");
}

void JniFun::showWebView(const char* url) {
    NativeCall call("showWebView", "(Ljava/lang/String;)V");
    if (!call.found()) {
        eng::log("JniFun call showWebView error!");
        return;
    }
    call.callVoid({call.string(url)});
    eng::log("JniFun call showWebView over!");
}

void JniFun::startSoundRecord() {
    NativeCall call("startSoundRecord", "()V");
    if (!call.found()) {
        eng::log("JniFun call startSoundRecord error!");
        return;
    }
    call.callVoid({});
    eng::log("JniFun call startSoundRecord over!");
}

std::string JniFun::stopSoundRecord() {
    NativeCall call("stopSoundRecord", kStringSignature);
    if (!call.found()) {
        eng::log("JniFun call stopSoundRecord error!");
        return {};
    }
    std::string path = call.callString();
    eng::log("JniFun call stopSoundRecord over :%s", path.c_str());
    return path;
}

void JniFun::setWeiXinCallbacks(TextCallback onAccessToken, TextCallback onFailToken) {
    eng::NativeCallbacks::Callback fail;
    // The logging wrapper is made only around a real callback. Wrapping an empty one would give a
    // non-empty function, so the handler would not be unregistered and calling it would throw
    // std::bad_function_call.
    if (onFailToken) {
        fail = [onFailToken = std::move(onFailToken)](const std::string& text) {
            eng::log("JinCallBack :%s", text.c_str());
            onFailToken(text);
        };
    }
    eng::NativeCallbacks::set(eng::kAccessTokenCallback, std::move(onAccessToken));
    eng::NativeCallbacks::set(eng::kFailTokenCallback, std::move(fail));
}
