#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 and an ephemeral port, serving on its own
// thread. Every GET and POST is answered from a table the test fills
// (path -> status and body); paths not in the table get 404. A path marked
// held waits until release() (or the server's end) and then answers 404, as
// a reply that never comes in time. Every requested path is recorded.
class PictureServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string type = "image/png";
        bool held = false;
    };

    PictureServer() {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        // One request per connection: an idle kept-alive one would hold up stop().
        m_server.set_keep_alive_max_count(1);
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            answer(request, response);
        };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~PictureServer() {
        release();
        m_server.stop();
        m_thread.join();
    }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    void set(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[path] = std::move(reply);
    }
    void hold(const std::string& path) { set(path, Reply{404, "", "text/plain", true}); }
    // Lets every held request answer.
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<std::string> requested() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requested;
    }
    int count(const std::string& path) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const std::string& p : m_requested) {
            n += p == path ? 1 : 0;
        }
        return n;
    }

private:
    void answer(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_requested.push_back(request.path);
        auto found = m_replies.find(request.path);
        if (found == m_replies.end()) {
            response.status = 404;
            response.set_content("no such picture", "text/plain");
            return;
        }
        Reply reply = found->second;
        if (reply.held) {
            m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_released; });
        }
        response.status = reply.status;
        response.set_content(reply.body, reply.type);
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, Reply> m_replies;
    std::vector<std::string> m_requested;
    bool m_released = false;
};
