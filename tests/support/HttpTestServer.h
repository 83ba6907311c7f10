#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// A real HTTP server on 127.0.0.1 and an ephemeral port, serving on its own
// thread for the life of the object:
//   GET  /hello           "hello"
//   POST /echo            the request body
//   GET  /header          the value of the request's X-Test header
//   GET  /missing         404 with the body "no such page"
//   GET  /slow?ms=N       "slow N" after N milliseconds
//   GET  /large?bytes=N   N bytes, byte i = i * 31 mod 256
//   GET  /moved           a redirect to /hello
class HttpTestServer {
public:
    explicit HttpTestServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : m_server(std::move(server)) {
        httplib::Server& s = *m_server;
        // Enough workers that idle keep-alive connections never hold up a request.
        s.new_task_queue = [] { return new httplib::ThreadPool(32); };
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        s.Get("/header", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Test"), "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/slow", [](const httplib::Request& req, httplib::Response& res) {
            int ms = std::stoi(req.get_param_value("ms"));
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            res.set_content("slow " + std::to_string(ms), "text/plain");
        });
        s.Get("/large", [](const httplib::Request& req, httplib::Response& res) {
            std::string body(std::stoul(req.get_param_value("bytes")), '\0');
            for (size_t i = 0; i < body.size(); ++i) {
                body[i] = static_cast<char>(i * 31);
            }
            res.set_content(body, "application/octet-stream");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        m_port = s.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // A stop() before the loop runs would be lost, and the join would hang.
        while (!m_server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~HttpTestServer() {
        m_server->stop();
        m_thread.join();
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return m_port; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
};
