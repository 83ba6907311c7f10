#pragma once

#include <functional>
#include <string>

// The native side of the bridge to the platform's Java side. Each call
// resolves one static method of the class `Native` by name and JNI
// signature on the installed native host (eng::NativeCalls), makes Java
// strings of its text arguments, calls it and deletes the local references
// it made. A method that cannot be resolved, or no host at all, is logged
// (except "ShareUrlWX") and skipped; the caller is not told. Main thread
// only; no state of its own.
//
// The Java side answers a WeChat authorisation through two native methods
// of `Native`, WxLoginGetAccessToken and WxLoginGetFailToken; what they do
// is registered by the WeChat module with setWeiXinCallbacks().
class JniFun {
public:
    using TextCallback = std::function<void(const std::string& text)>;

    // "LoginWX": starts a WeChat authorisation (the client passes two empty strings).
    static void longinWX(const char* strAppID, const char* strAppSecret);
    // "ShareUrlWX": shares the landing page with `kText` as title and
    // description to the WeChat target `nType` (0 chat, 1 timeline).
    static void shareTextWX(const char* kText, int nType);
    // "ShareImageWX": shares the picture file at `ImgPath` to the target `nType`.
    static void shareImageWX(const char* ImgPath, int nType);
    // "showWebView": opens the address in the platform's web view.
    static void showWebView(const char* url);
    // "startSoundRecord" / "stopSoundRecord": records a voice clip; stop
    // gives the WAV file's path, empty when the method is missing or nothing
    // was recorded.
    static void startSoundRecord();
    static std::string stopSoundRecord();

    // The WeChat module's entry point. `onAccessToken` gets the text of
    // WxLoginGetAccessToken ("appid:secret:code:grant_type"; never logged),
    // `onFailToken` the text of WxLoginGetFailToken (logged as
    // "JinCallBack :<text>"). Both run on the main thread in a later frame
    // than the platform's call; empty callbacks unregister.
    static void setWeiXinCallbacks(TextCallback onAccessToken, TextCallback onFailToken);
};
