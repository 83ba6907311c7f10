/*
 * Runs every transfer on one libcurl multi handle, without threads. send() builds a Transfer
 * around an easy handle and hands it to the multi handle, and poll() drives the network, turns
 * finished transfers into responses and calls the callbacks. A request that cannot start is queued
 * as a ready failure, so send() never calls a callback itself. Both lists count as pending, and
 * that count decides when the polling leaves the scheduler.
 */
#include "engine/services/HttpClient.h"

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

#include <curl/curl.h>

#include <algorithm>

namespace eng {

// libcurl holds pointers to `body` and `error` for as long as the transfer runs, so a Transfer
// must keep its address. It therefore lives behind a unique_ptr, which the vector may move around
// freely.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;           // owned
    curl_slist* headers = nullptr;  // owned
    std::vector<unsigned char> body;
    char error[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it refers to the header list, which libcurl does not
    // copy. The handle must already be out of the multi handle. Both calls accept null, as after a
    // failed start.
    ~Transfer() {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

// Called once for each piece received, so it appends. Returning anything but the full byte count
// would make libcurl abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<unsigned char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// Seconds to whole milliseconds: 2.5 gives 2500, while 0 or a negative value takes the fallback,
// so a fallback of 10 gives 10000.
long millis(double seconds, double fallback) {
    return static_cast<long>((seconds > 0 ? seconds : fallback) * 1000);
}

CURLM* multiOf(void* handle) {
    return static_cast<CURLM*>(handle);
}

constexpr const char* kPollKey = "HttpClient::poll";

struct PollTarget final : Ref {};

}  // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client(&Director::instance().getScheduler());
    return client;
}

HttpClient::HttpClient(Scheduler* scheduler) : m_scheduler(scheduler), m_pollTarget(new PollTarget) {
    // Reference counted by libcurl; cheap after the first call.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

// The polling is unscheduled first because its lambda captures `this`. Each easy handle then
// leaves the multi handle before its Transfer cleans it up, and the multi handle itself goes after
// them.
HttpClient::~HttpClient() {
    if (m_scheduler != nullptr) {
        m_scheduler->unschedule(m_pollTarget, kPollKey);
    }
    m_pollTarget->release();
    for (const std::unique_ptr<Transfer>& transfer : m_transfers) {
        curl_multi_remove_handle(multiOf(m_multi), transfer->easy);
    }
    m_transfers.clear();
    curl_multi_cleanup(multiOf(m_multi));
    curl_global_cleanup();
}

void HttpClient::send(const std::shared_ptr<HttpRequest>& request) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (easy == nullptr || request->url().empty()) {
        // Queued rather than reported here, so the caller sees its callback run from poll() as
        // with any other failure. Polling has to be scheduled for this case too, or nobody would
        // deliver it.
        m_failedToStart.push_back(
            std::make_shared<HttpResponse>(request, false, 0, std::vector<unsigned char>{},
                                           request->url().empty() ? "no URL" : "out of memory"));
        schedulePolling();
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs; they would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(request->connectTimeout(), kConnectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(request->timeout(), kTimeout));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (request->method() == HttpRequest::Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once.
        // Without it libcurl would take the length up to the first zero byte and cut a binary body
        // short.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body().size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request->body().data());
    }
    for (const std::string& line : request->headers()) {
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (transfer->headers != nullptr) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    }
    curl_multi_add_handle(multiOf(m_multi), easy);
    // Moves only the pointer; the addresses given to libcurl above stay valid.
    m_transfers.push_back(std::move(transfer));
    schedulePolling();
}

// Does nothing when polling is already scheduled, so many sends share one entry, or when the owner
// polls by itself.
void HttpClient::schedulePolling() {
    if (m_scheduler != nullptr && !m_scheduler->isScheduled(m_pollTarget, kPollKey)) {
        m_scheduler->schedule(m_pollTarget, kPollKey, [this](float) { poll(); });
    }
}

void HttpClient::poll(int waitMs) {
    // With only failed starts queued there is no activity to wait for, and they are delivered
    // without delay.
    if (waitMs > 0 && !m_transfers.empty()) {
        curl_multi_poll(multiOf(m_multi), nullptr, 0, waitMs, nullptr);
    }
    int running = 0;
    curl_multi_perform(multiOf(m_multi), &running);

    // Callbacks run after the bookkeeping, so that they may send new requests.
    std::vector<std::shared_ptr<HttpResponse>> done;
    // Failed starts come first in `done`. The swap leaves the member list empty, so a failure
    // queued by a callback below waits for the next poll().
    done.swap(m_failedToStart);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multiOf(m_multi), &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto it =
            std::find_if(m_transfers.begin(), m_transfers.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t->easy == message->easy_handle; });
        if (it == m_transfers.end()) {
            continue;
        }
        Transfer& transfer = **it;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        // The message is only valid until its handle is removed from the multi handle, so the
        // result is copied out here.
        CURLcode code = message->data.result;
        bool succeeded = code == CURLE_OK && status >= 200 && status < 300;
        std::string error;
        if (code != CURLE_OK) {
            // libcurl's error buffer has the more detailed text but may stay empty; the general
            // text for the code then stands in.
            error = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
        } else if (!succeeded) {
            error = "HTTP " + std::to_string(status);
        }
        done.push_back(std::make_shared<HttpResponse>(transfer.request, succeeded, status,
                                                      std::move(transfer.body), std::move(error)));
        // The handle must leave the multi handle before erase() destroys the Transfer and cleans
        // it up.
        curl_multi_remove_handle(multiOf(m_multi), transfer.easy);
        m_transfers.erase(it);
    }
    // Decided before the callbacks run: if one of them sends a request, schedulePolling() finds no
    // entry and adds a new one.
    if (pending() == 0 && m_scheduler != nullptr) {
        m_scheduler->unschedule(m_pollTarget, kPollKey);
    }
    for (const std::shared_ptr<HttpResponse>& response : done) {
        if (response->request()->callback()) {
            response->request()->callback()(*this, response);
        }
    }
}

}  // namespace eng
