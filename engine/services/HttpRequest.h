#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One HTTP request as the caller describes it: method, URL, body, extra
// header lines, a free tag for the caller, optional time-outs and the
// callback that receives the response. Shared: the caller may keep it to
// recognise its response (response->request() is the same object).
namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest {
public:
    enum class Method { Get, Post };
    using Callback = std::function<void(HttpClient& client, const std::shared_ptr<HttpResponse>& response)>;

    static std::shared_ptr<HttpRequest> create(Method method, std::string url, Callback callback = {}) {
        return std::shared_ptr<HttpRequest>(new HttpRequest(method, std::move(url), std::move(callback)));
    }

    Method method() const { return m_method; }
    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }

    // The body of a POST; may stay empty.
    const std::string& body() const { return m_body; }
    void setBody(std::string body) { m_body = std::move(body); }

    // Extra header lines, "Name: value" each.
    const std::vector<std::string>& headers() const { return m_headers; }
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }

    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }

    // Seconds; 0 leaves the client's default (HttpClient::kConnectTimeout, kTimeout).
    double connectTimeout() const { return m_connectTimeout; }
    double timeout() const { return m_timeout; }
    void setConnectTimeout(double seconds) { m_connectTimeout = seconds; }
    void setTimeout(double seconds) { m_timeout = seconds; }

    const Callback& callback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

private:
    HttpRequest(Method method, std::string url, Callback callback)
        : m_method(method), m_url(std::move(url)), m_callback(std::move(callback)) {}

    Method m_method;
    std::string m_url;
    std::string m_body;
    std::vector<std::string> m_headers;
    std::string m_tag;
    double m_connectTimeout = 0;
    double m_timeout = 0;
    Callback m_callback;
};

}  // namespace eng
