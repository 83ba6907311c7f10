#pragma once

#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

#include <memory>
#include <vector>

// HTTP and HTTPS transfers on libcurl's multi interface, advanced by poll()
// from the frame loop: nothing happens between polls, and every callback
// runs on the calling (main) thread inside poll(). Any number of requests
// run at once. Without time-outs of its own a request may take
// kConnectTimeout seconds to connect and kTimeout seconds in all. HTTPS
// certificates and host names are always verified against the system's
// certificate store; redirects are followed (at most 5, HTTP and HTTPS only).
//
// A client given a scheduler polls itself from it once per frame while it
// has requests pending, and takes itself off when the last one is answered.
namespace eng {

class Ref;
class Scheduler;

class HttpClient {
public:
    static constexpr double kConnectTimeout = 10;
    static constexpr double kTimeout = 30;

    // The client polled by the Director's scheduler.
    static HttpClient& instance();

    // Null: the owner calls poll() itself.
    explicit HttpClient(Scheduler* scheduler = nullptr);
    // Drops every unfinished request without calling its callback.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the transfer at once; its callback runs in a later poll(). A
    // request that cannot even start (no URL) completes as a failure in the
    // next poll().
    void send(const std::shared_ptr<HttpRequest>& request);

    // Advances every transfer and calls the callbacks of those that finished,
    // in the order they finished. With `waitMs` > 0 first waits that long at
    // the most for network activity (tests and tools; the frame loop passes 0).
    void poll(int waitMs = 0);

    // Requests sent and not yet delivered.
    size_t pending() const { return m_transfers.size() + m_failedToStart.size(); }

private:
    struct Transfer;

    void schedulePolling();

    void* m_multi = nullptr;      // CURLM, owned
    Scheduler* m_scheduler;       // not owned; outlives the client
    Ref* m_pollTarget = nullptr;  // owned; what the scheduler knows the polling by
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    std::vector<std::shared_ptr<HttpResponse>> m_failedToStart;
};

}  // namespace eng
