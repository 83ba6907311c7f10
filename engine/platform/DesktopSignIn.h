#pragma once

#include <string>

// The desktop host's "LoginWX": where a device opens WeChat to authorise the
// player, the desktop asks the configured OAuth endpoint (the dev server's
// stand-in, GET <api base>/devserver/authorize?appid=&name=) for an
// authorisation code for the player's name, and answers as the Java side
// does: "appid:secret:code:authorization_code" to WxLoginGetAccessToken, or
// a failure's text to WxLoginGetFailToken, through NativeCallbacks (on the
// main thread, in a later frame; never inside the call).
//
// The player is the one named on the command line (--player), remembered in
// the settings store for later runs, else the one stored there, else the
// desktop user's login name. The
// application id and secret are platform settings; the secret and the codes
// are kept out of the log.
namespace eng {

class HttpClient;
class SettingsStore;

struct DesktopSignInSettings {
    std::string apiBase;  // scheme and host, no trailing '/'
    std::string appId;
    std::string appSecret;
    std::string playerName;  // empty: the settings store's
};

class DesktopSignIn {
public:
    // The settings-store key that remembers the player's name.
    static constexpr char kPlayerKey[] = "desktop_player";

    // Not owned: `store` and `http` outlive the sign-in.
    DesktopSignIn(DesktopSignInSettings settings, SettingsStore& store, HttpClient& http);

    // Starts one authorisation; its outcome arrives through NativeCallbacks.
    void start();

    // The name the next authorisation is for (--player, the stored one, the login name).
    std::string playerName() const;

private:
    DesktopSignInSettings m_settings;
    SettingsStore& m_store;
    HttpClient& m_http;
};

}  // namespace eng
