/*
 * Checks that the HTTP client refuses an https server whose certificate no trusted authority
 * signed. A certificate built in memory goes to a local SSL server, one GET is sent to it, and the
 * client is polled until nothing is pending. The callback keeps the response, which must report a
 * failure with no body.
 */
#include "engine/services/HttpClient.h"

#include "support/HttpTestServer.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>

namespace {

// A certificate for 127.0.0.1 that signs itself: no trusted authority vouches for it.
struct SelfSigned {
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago until an hour from now, so the dates give no reason to refuse
        // it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, as in any self-signed certificate. Signing comes
        // last because the signature covers the fields set before it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST(HttpsVerifyTest, AServerWithAnUntrustedCertificateIsRefused) {
    SelfSigned identity;
    HttpTestServer server(std::make_unique<httplib::SSLServer>(identity.cert, identity.key));
    eng::HttpClient client;
    std::shared_ptr<eng::HttpResponse> response;
    client.send(eng::HttpRequest::create(
        eng::HttpRequest::Method::Get, server.url("/hello", "https"),
        [&](eng::HttpClient&, const std::shared_ptr<eng::HttpResponse>& r) { response = r; }));
    // The callback runs from polling, so the loop drives the request; the deadline turns a hang
    // into a failed assertion.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.poll(20);
    }
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->succeeded());
    EXPECT_TRUE(response->body().empty()) << "nothing was fetched from the unverified server";
    EXPECT_NE(response->errorText().find("certificate"), std::string::npos) << response->errorText();
}

}  // namespace
