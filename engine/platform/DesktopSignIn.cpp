/*
 * Gets an authorisation code for a named player over HTTP and hands the outcome on as text through
 * NativeCallbacks. The constructor settles a given name into the store; start() checks its inputs,
 * builds the query with urlEncode() and sends the request. The reply is read later by codeOf(),
 * after start() has returned. Failures found before sending and failures found in the reply both
 * go through fail(), so a start() that gives up early still reports an outcome.
 */
#include "engine/platform/DesktopSignIn.h"

#include <pwd.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/NativeCallbacks.h"
#include "engine/platform/NativeClass.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"

#include <rapidjson/document.h>

#include <memory>

namespace eng {

namespace {

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string urlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are read unsigned so that the shift below gives 0 to 15 for bytes above 0x7F too; a
    // negative char would index outside kHex. UTF-8 is encoded byte by byte: "é" is C3 A9 and
    // becomes "%C3%A9".
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

void fail(const std::string& text) {
    log("desktop sign-in: %s", text.c_str());
    NativeCallbacks::deliver(kFailTokenCallback, text);
}

// The code of the stand-in's reply, or empty with `error` saying why.
std::string codeOf(const HttpResponse& response, std::string& error) {
    if (!response.succeeded()) {
        error = "the sign-in request failed: " + response.errorText();
        return {};
    }
    rapidjson::Document reply;
    const std::string body = response.bodyText();
    // FindMember may be called on a JSON object and nothing else, so a valid reply such as an
    // array or a number is turned away here as well.
    if (reply.Parse(body.c_str(), body.size()).HasParseError() || !reply.IsObject()) {
        error = "the sign-in reply is not JSON";
        return {};
    }
    auto code = reply.FindMember("code");
    // An empty code counts as none, because the caller recognises failure by the empty result.
    if (code != reply.MemberEnd() && code->value.IsString() && code->value.GetStringLength() > 0) {
        return code->value.GetString();
    }
    auto errcode = reply.FindMember("errcode");
    auto errmsg = reply.FindMember("errmsg");
    // Both details are optional and added in turn: errmsg "unknown app" with errcode 7 gives "the
    // sign-in was refused: unknown app (errcode 7)", and a reply with neither leaves the bare
    // sentence.
    error = "the sign-in was refused";
    if (errmsg != reply.MemberEnd() && errmsg->value.IsString()) {
        error += std::string(": ") + errmsg->value.GetString();
    }
    if (errcode != reply.MemberEnd() && errcode->value.IsInt()) {
        error += " (errcode " + std::to_string(errcode->value.GetInt()) + ")";
    }
    return {};
}

}  // namespace

DesktopSignIn::DesktopSignIn(DesktopSignInSettings settings, SettingsStore& store, HttpClient& http)
    : m_settings(std::move(settings)), m_store(store), m_http(http) {
    // The parameter has been moved from by now, so the body reads m_settings.
    markSecret(m_settings.appSecret);
    // A run without a name writes nothing, which keeps the name stored by an earlier run.
    if (!m_settings.playerName.empty()) {
        m_store.setString(kPlayerKey, m_settings.playerName);
        // A failed flush logs its line; the name still holds for this run.
        (void)m_store.flush();
    }
}

std::string DesktopSignIn::playerName() const {
    if (!m_settings.playerName.empty()) {
        return m_settings.playerName;
    }
    std::string stored = m_store.getString(kPlayerKey);
    if (!stored.empty()) {
        return stored;
    }
    // Neither named: the desktop user's login name.
    const passwd* user = getpwuid(getuid());
    // A user without a password entry gives null; the empty name that results makes start() fail
    // instead of sending a request.
    return user != nullptr && user->pw_name != nullptr ? user->pw_name : std::string();
}

void DesktopSignIn::start() {
    const std::string player = playerName();
    if (m_settings.appId.empty() || m_settings.appSecret.empty()) {
        fail("no application id and secret in the platform settings");
        return;
    }
    if (m_settings.apiBase.empty()) {
        fail("no OAuth endpoint in the platform settings");
        return;
    }
    if (player.empty()) {
        fail("no player name: start the client with --player NAME");
        return;
    }
    // Both values are encoded, so a '&' or a space in the player's name cannot split the query.
    // The secret is not part of the URL; it joins the code in the delivered text.
    const std::string url = m_settings.apiBase + "/devserver/authorize?appid=" + urlEncode(m_settings.appId) +
                            "&name=" + urlEncode(player);
    log("desktop sign-in: asking %s/devserver/authorize for player %s", m_settings.apiBase.c_str(),
        player.c_str());
    // The reply may come after this object is gone: it keeps copies only.
    auto request = HttpRequest::create(
        HttpRequest::Method::Get, url,
        [appId = m_settings.appId, secret = m_settings.appSecret, player](
            HttpClient&, const std::shared_ptr<HttpResponse>& response) {
            std::string error;
            const std::string code = codeOf(*response, error);
            if (code.empty()) {
                fail(error);
                return;
            }
            // Marked before the log call and the delivery below, so the code is already registered
            // when text containing it is passed on.
            markSecret(code);
            log("desktop sign-in: authorisation code received for player %s", player.c_str());
            NativeCallbacks::deliver(kAccessTokenCallback,
                                     appId + ":" + secret + ":" + code + ":authorization_code");
        });
    m_http.send(request);
}

}  // namespace eng
