/*
 * Sends GET and POST requests and routes the POST replies to their callbacks. A GET hands its
 * response directly to the caller's callback and leaves no trace here. A POST is recorded in
 * m_kRequests before it is sent; resCallBack finds the record by its request object, removes it
 * and then calls the text callback followed by the document callback. maskedUrl keeps secret query
 * values out of the logged URL.
 */
#include "web/PDWebReq.h"

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpResponse.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 4> kSecretKeys = {"secret", "access_token", "refresh_token", "code"};

}  // namespace

// POST callbacks hold this token weakly, so a reply that outlives the object is dropped.
PDWebReq::PDWebReq() : m_kAlive(std::make_shared<PDWebReq*>(this)) {}

PDWebReq::~PDWebReq() = default;

std::shared_ptr<eng::HttpRequest> PDWebReq::getFileEx(const std::string& url,
                                                      eng::HttpRequest::Callback callback) {
    // The caller's callback gets failed responses too and must check them itself. It also has to
    // guard its own lifetime, as no token is used here.
    auto request = eng::HttpRequest::create(eng::HttpRequest::Method::Get, url, std::move(callback));
    eng::HttpClient::instance().send(request);
    return request;
}

std::shared_ptr<eng::HttpRequest> PDWebReq::sendRequestDocumentUrl(const std::string& url,
                                                                   DocumentCallback documentCallback,
                                                                   TextCallback textCallback) {
    eng::log("web url:%s", maskedUrl(url).c_str());
    std::weak_ptr<PDWebReq*> alive = m_kAlive;
    auto request = eng::HttpRequest::create(
        eng::HttpRequest::Method::Post, url,
        [alive](eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response) {
            if (auto self = alive.lock()) {
                (*self)->resCallBack(client, response);
            }
        });
    // Recorded before the send, so the reply finds its entry however soon it comes.
    m_kRequests.push_back({request, std::move(textCallback), std::move(documentCallback), url});
    eng::HttpClient::instance().send(request);
    return request;
}

void PDWebReq::pushValue(std::string& url, const std::string& key, const std::string& value) {
    // Starting from "u?", adding a=1 and then b=2 gives "u?a=1" and "u?a=1&b=2". Values holding
    // "&" or "=" must be escaped by the caller, or they would split into further pairs.
    if (url.empty() || url.back() != '?') {
        url += "&";
    }
    url += key;
    url += "=";
    url += value;
}

void PDWebReq::resCallBack(eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response) {
    (void)client;
    if (response == nullptr) {
        return;
    }
    TextCallback textCallback;
    DocumentCallback documentCallback;
    // Matches the request object and not the URL, so two POSTs to the same address keep their own
    // callbacks.
    auto found = std::find_if(m_kRequests.begin(), m_kRequests.end(), [&](const SendStructInfo& info) {
        return info.pRequest == response->request();
    });
    if (found != m_kRequests.end()) {
        // The callbacks are moved out and the entry erased before either runs. A callback may send
        // another POST, which can reallocate m_kRequests and would invalidate found.
        textCallback = std::move(found->kCallBack);
        documentCallback = std::move(found->kDocumentCallBack);
        m_kRequests.erase(found);
    }
    if (!textCallback && !documentCallback) {
        return;
    }
    std::string text;
    if (response->succeeded()) {
        text = response->bodyText();
    } else {
        eng::log("PDWebReq: request failed: %s (code %ld)", response->errorText().c_str(),
                 response->statusCode());
    }
    // Runs on failure as well, with an empty text, so the caller learns that the request is over.
    if (textCallback) {
        textCallback(text);
    }
    if (!documentCallback || text.empty()) {
        return;
    }
    // The document lives only until this method returns; a document callback must copy whatever it
    // wants to keep.
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        eng::log("PDWebReq: reply is not JSON: %s at offset %zu",
                 rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return;
    }
    documentCallback(document);
}

// Splits the query at "&" and rebuilds it pair by pair: "a?code=xy&lang=en" becomes
// "a?code=***&lang=en". A URL without "?" is returned unchanged.
std::string PDWebReq::maskedUrl(const std::string& url) {
    const size_t query = url.find('?');
    if (query == std::string::npos) {
        return url;
    }
    std::string out = url.substr(0, query + 1);
    size_t start = query + 1;
    // The bound includes the end, so a trailing "&" yields one last empty pair and the output
    // keeps the shape of the input.
    while (start <= url.size()) {
        size_t end = url.find('&', start);
        if (end == std::string::npos) {
            end = url.size();
        }
        const std::string_view pair(url.data() + start, end - start);
        const size_t equals = pair.find('=');
        // Without "=" this takes the whole pair, which is then copied unchanged because there is
        // no value to hide. Keys are compared exactly, including case.
        const std::string_view key = pair.substr(0, equals);
        if (equals != std::string_view::npos &&
            std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end()) {
            out.append(key).append("=***");
        } else {
            out.append(pair);
        }
        if (end == url.size()) {
            break;
        }
        out += '&';
        start = end + 1;
    }
    return out;
}
