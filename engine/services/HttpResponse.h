#pragma once

#include <memory>
#include <string>
#include <vector>

// What came back for one request. Success means the transfer completed and
// the server answered with a 2xx status; anything else is a failure with an
// error text ("HTTP 404", "Couldn't connect to server", "Timeout was
// reached ..."). The status code is that of the last answer, 0 when none came.
namespace eng {

class HttpRequest;

class HttpResponse {
public:
    HttpResponse(std::shared_ptr<HttpRequest> request, bool succeeded, long statusCode,
                 std::vector<unsigned char> body, std::string errorText)
        : m_request(std::move(request)),
          m_succeeded(succeeded),
          m_statusCode(statusCode),
          m_body(std::move(body)),
          m_errorText(std::move(errorText)) {}

    const std::shared_ptr<HttpRequest>& request() const { return m_request; }
    bool succeeded() const { return m_succeeded; }
    long statusCode() const { return m_statusCode; }
    // The body as received, also on failure (an error page).
    const std::vector<unsigned char>& body() const { return m_body; }
    std::string bodyText() const { return std::string(m_body.begin(), m_body.end()); }
    // Empty on success.
    const std::string& errorText() const { return m_errorText; }

private:
    std::shared_ptr<HttpRequest> m_request;
    bool m_succeeded;
    long m_statusCode;
    std::vector<unsigned char> m_body;
    std::string m_errorText;
};

}  // namespace eng
