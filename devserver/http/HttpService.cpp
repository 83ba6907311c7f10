#include "devserver/http/HttpService.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>

#include "devserver/http/GeneratedPictures.h"
#include "devserver/support/DevLog.h"
#include "devserver/support/TextCodec.h"

namespace devserver {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

constexpr size_t kHttpWorkers = 128;
constexpr size_t kHttpMaxBody = 64 * 1024;
constexpr size_t kHttpMaxHeaders = 100;
constexpr size_t kMaxPlayerName = 64;
// WeChat's answer to a parameter it refuses.
constexpr int kInvalidParameter = 40097;

// The explicit length lets a value hold a zero byte without being cut short there.
void key(JsonWriter& json, const char* name, const std::string& value) {
    json.Key(name);
    json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void key(JsonWriter& json, const char* name, int value) {
    json.Key(name);
    json.Int(value);
}

// Replies with one JSON object whose members `fill` writes.
template <typename Fill>
void replyObject(httplib::Response& response, Fill fill) {
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    fill(json);
    json.EndObject();
    response.set_content(buffer.GetString(), buffer.GetSize(), "application/json; charset=utf-8");
}

// Sets only the body. Unless the handler also sets a status, the error goes out with HTTP 200, and
// the client has to look at errcode.
void replyError(httplib::Response& response, const OAuthError& error) {
    replyObject(response, [&error](JsonWriter& json) {
        key(json, "errcode", error.code);
        key(json, "errmsg", error.message);
    });
}

// A missing parameter and an empty one look the same to the caller; where the difference matters,
// has_param is asked as well.
std::string param(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : std::string();
}

void replyPng(httplib::Response& response, const std::vector<uint8_t>& png) {
    response.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
}

// Accepts the text only if all of it is one number that fits an int. "12" gives 12, while "",
// "12a", "+5" and "99999999999" give the fallback.
int parseNumber(const std::string& text, int fallback) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : fallback;
}

// A stand-in player's name: valid UTF-8 of at most 64 bytes, as WeChat's
// nicknames are, so that the profile it ends up in is valid JSON.
bool isPlayerName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxPlayerName && isUtf8(name) &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Joins name and version pairs with the same bar that separates name from version: a count of 2
// gives "Logo1.png|1|Logo2.png|1", and 0 gives an empty text.
std::string logoList(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) {
        list += (i > 1 ? "|" : "") + std::string("Logo") + std::to_string(i) + ".png|1";
    }
    return list;
}

}  // namespace

HttpService::HttpService(NoticeBoard& notices, OAuthStandIn& oauth, HttpContent content)
    : m_rNotices(notices),
      m_rOAuth(oauth),
      m_kContent(std::move(content)),
      m_pServer(std::make_unique<httplib::Server>()) {
    addRoutes();
}

HttpService::~HttpService() {
    // A std::thread that is still joinable when destroyed ends the process, so the listener is
    // joined here even if nobody called stop.
    stop();
}

bool HttpService::bind(const std::string& host, int port, std::string& error) {
    if (port == 0) {
        // The system picks the port, and the call returns it, or a negative number on failure. The
        // other branch maps its bool to the same form, so one check below serves both.
        m_nPort = m_pServer->bind_to_any_port(host);
    } else {
        m_nPort = m_pServer->bind_to_port(host, port) ? port : -1;
    }
    if (m_nPort <= 0) {
        error = "HTTP: cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    // Built from the port actually bound, not the one asked for, so the URLs also hold when port 0
    // was passed.
    m_kBase = "http://" + m_kContent.publicHost + ":" + std::to_string(m_nPort);
    return true;
}

void HttpService::start() {
    // Cleared before the thread exists; clearing it later could wipe out the mark of a listener
    // that had already ended.
    m_bListenEnded = false;
    m_kThread = std::thread([this] {
        m_pServer->listen_after_bind();
        // Set even when listening fails at once. Without it stop would wait for ever for a server
        // that never reports itself running.
        m_bListenEnded = true;
    });
}

void HttpService::stop() {
    // Covers a service that was never started and a second call, such as the destructor's after an
    // explicit stop.
    if (!m_kThread.joinable()) {
        return;
    }
    // The server marks itself running only once its thread is listening; a
    // stop before that is lost, and the thread would then wait in accept for
    // ever (a SIGTERM right after start-up hung the process).
    while (!m_pServer->is_running() && !m_bListenEnded) {
        std::this_thread::yield();
    }
    m_pServer->stop();
    m_kThread.join();
}

void HttpService::addRoutes() {
    httplib::Server& server = *m_pServer;
    // One worker serves one connection at a time, and a client that sends a
    // byte now and then holds its worker for as long as it likes: the pool is
    // far larger than the cores, so that slow or idle clients by the dozen
    // leave workers for everyone else. Idle keep-alive connections and silent
    // ones give their worker back within two seconds.
    server.new_task_queue = [] { return new httplib::ThreadPool(kHttpWorkers); };
    // Both timeouts are in seconds.
    server.set_read_timeout(2);
    server.set_keep_alive_timeout(2);
    server.set_payload_max_length(kHttpMaxBody);  // larger bodies are refused with 413
    // Runs before a route is chosen. Handled ends the request with the status set here, and
    // Unhandled lets it go on to its route.
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.headers.size() > kHttpMaxHeaders) {
            response.status = 431;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // Builds a suffix such as " with access_token,openid", or nothing when there are no
        // parameters.
        std::string names;
        for (const auto& [name, value] : request.params) {
            names += (names.empty() ? " with " : ",") + name;
        }
        log("HTTP %s %s%s -> %d", request.method.c_str(), request.path.c_str(), names.c_str(),
            response.status);
    });

    server.Get("/TarnQiPai/ServerAndriodNew12.txt",
               [this](const httplib::Request&, httplib::Response& response) {
                   response.set_content(m_kContent.publicHost, "text/plain");
               });
    server.Get("/TarnQiPai/GongGao.txt", [this](const httplib::Request&, httplib::Response& response) {
        // The notice is looked up on each request, so a changed one shows without a restart. With
        // no notice stored the body is empty.
        response.set_content(toGb2312(m_rNotices.find(kHttpNoticeKey).value_or(std::string())),
                             "text/plain; charset=gb2312");
    });
    server.Get("/TarnQiPai/Png.txt", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(logoList(m_kContent.logoCount), "text/plain");
    });
    server.Get(R"(/TarnQiPai/Logo(\d+)\.png)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // The pattern admits digits of any length; a number too large for an int
                   // becomes 0 and so ends in the 404 below.
                   int index = parseNumber(request.matches[1], 0);
                   if (index < 1 || index > m_kContent.logoCount) {
                       response.status = 404;
                       return;
                   }
                   replyPng(response, logoPng(index));
               });
    server.Get(R"(/headimg/([0-9A-Za-z]{1,64})/(\d{1,4}))", [](const httplib::Request& request,
                                                               httplib::Response& response) {
        // Size 0 means the default of 256 pixels, and other sizes are held within 16 to 640: 5
        // becomes 16 and 9999 becomes 640. This bounds the memory and time one request can take.
        int size = parseNumber(request.matches[2], 0);
        replyPng(response, headImagePng(request.matches[1], size == 0 ? 256 : std::clamp(size, 16, 640)));
    });

    for (const std::string& path : m_kContent.pagePaths) {
        server.Get(path.c_str(), [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(
                "<!doctype html><meta charset=\"utf-8\"><title>mahjong-devserver</title>"
                "<p>The dev server's stand-in for " +
                    request.path + ".</p>",
                "text/html; charset=utf-8");
        });
    }

    auto authorise = [this](const httplib::Request& request, httplib::Response& response) {
        // Only a name that was sent is checked here. A missing one passes on as empty, which
        // authorise refuses, so it gets the 400 reply below instead.
        if (request.has_param("name") && !isPlayerName(param(request, "name"))) {
            replyError(response, {kInvalidParameter, "invalid name: UTF-8 of 1 to 64 bytes"});
            return;
        }
        std::optional<std::string> code =
            m_rOAuth.authorise(param(request, "name"), parseNumber(param(request, "sex"), 1),
                               param(request, "appid"), m_rOAuth.now());
        if (!code) {
            response.status = 400;
            replyError(response, {40013, "name and appid are required"});
            return;
        }
        replyObject(response, [&code](JsonWriter& json) { key(json, "code", *code); });
    };
    // The same handler serves both methods, since httplib puts the fields of a URL-encoded form
    // body among the parameters too.
    server.Get("/devserver/authorize", authorise);
    server.Post("/devserver/authorize", authorise);

    auto accessToken = [this](const httplib::Request& request, httplib::Response& response) {
        TokenGrant grant;
        OAuthError error;
        if (!m_rOAuth.exchange(param(request, "appid"), param(request, "code"), param(request, "grant_type"),
                               m_rOAuth.now(), grant, error)) {
            replyError(response, error);
            return;
        }
        replyObject(response, [&grant](JsonWriter& json) {
            key(json, "access_token", grant.accessToken);
            // Written as a JSON number through the int overload, unlike the strings around it.
            key(json, "expires_in", grant.expiresIn);
            key(json, "refresh_token", grant.refreshToken);
            key(json, "openid", grant.player.openid);
            key(json, "scope", std::string("snsapi_userinfo"));
            key(json, "unionid", grant.player.unionid);
        });
    };
    server.Get("/sns/oauth2/access_token", accessToken);
    server.Post("/sns/oauth2/access_token", accessToken);

    auto userInfo = [this](const httplib::Request& request, httplib::Response& response) {
        WeChatPlayer player;
        OAuthError error;
        if (!m_rOAuth.userInfo(param(request, "access_token"), param(request, "openid"), m_rOAuth.now(),
                               player, error)) {
            replyError(response, error);
            return;
        }
        replyObject(response, [this, &player](JsonWriter& json) {
            key(json, "openid", player.openid);
            key(json, "nickname", player.name);
            key(json, "sex", player.sex);
            key(json, "province", std::string());
            key(json, "city", std::string());
            key(json, "country", std::string("CN"));
            // The final 0 is the size part of the head-image route, which answers it with 256
            // pixels. That route takes only 1 to 64 letters and digits as the id, so an openid has
            // to keep to that form for its URL to work.
            key(json, "headimgurl", m_kBase + "/headimg/" + player.openid + "/0");
            // The array is written by hand because the key helpers cover only strings and ints.
            json.Key("privilege");
            json.StartArray();
            json.EndArray();
            key(json, "unionid", player.unionid);
        });
    };
    server.Get("/sns/userinfo", userInfo);
    server.Post("/sns/userinfo", userInfo);
}

}  // namespace devserver
