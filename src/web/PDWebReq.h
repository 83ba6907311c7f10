#pragma once

#include "engine/core/Ref.h"
#include "engine/services/HttpRequest.h"
#include "ui/GxSingleton.h"

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

// The client's HTTP requests on the engine's HTTP client: plain GETs whose
// response goes straight to the caller (configuration files, pictures), and
// POSTs whose reply is handed on as text and as a parsed JSON document (the
// WeChat web API). Requests start at once; no time-out is set here, so the
// engine's defaults apply (10 s to connect, 30 s in all). Replies arrive on
// the main thread, in the frame loop. One process-wide instance, never freed.
class PDWebReq final : public GxSingleton<PDWebReq>, public eng::Ref {
public:
    using TextCallback = std::function<void(std::string)>;
    using DocumentCallback = std::function<void(rapidjson::Document&)>;

    // One POST waiting for its reply and the callbacks it goes to.
    struct SendStructInfo {
        std::shared_ptr<eng::HttpRequest> pRequest;
        TextCallback kCallBack;
        DocumentCallback kDocumentCallBack;
        std::string kStr;
    };

    PDWebReq();
    ~PDWebReq() override;

    static PDWebReq* instance() { return Instance(); }

    // GET url now; the engine's response goes to callback. The request sent.
    std::shared_ptr<eng::HttpRequest> getFileEx(const std::string& url, eng::HttpRequest::Callback callback);
    // POST url with an empty body now, logged as "web url:%s" with its
    // secrets masked; the reply reaches resCallBack with both callbacks.
    std::shared_ptr<eng::HttpRequest> sendRequestDocumentUrl(const std::string& url,
                                                             DocumentCallback documentCallback,
                                                             TextCallback textCallback = {});
    // Appends "&" (unless url ends with "?"), key, "=" and value to url, unescaped.
    static void pushValue(std::string& url, const std::string& key, const std::string& value);
    // The reply of a POST: the body as text to the text callback (empty on
    // failure, logged), then, when that text is JSON, the document to the
    // document callback; an empty or unparsable reply calls no document callback.
    void resCallBack(eng::HttpClient& client, const std::shared_ptr<eng::HttpResponse>& response);

    // url with the values of its secret query keys (secret, access_token,
    // refresh_token, code) replaced by "***", as the log shows it.
    static std::string maskedUrl(const std::string& url);

    size_t pendingCount() const { return m_kRequests.size(); }

private:
    std::vector<SendStructInfo> m_kRequests;
    // Replies after this instance is gone (tests) find the token expired.
    std::shared_ptr<PDWebReq*> m_kAlive;
};
