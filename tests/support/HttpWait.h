#pragma once

#include "engine/services/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>

// Polls the engine's HTTP client until every request sent so far has been
// answered (real network time; what is done with the replies happens in
// frames the test steps).
inline void awaitHttpReplies() {
    eng::HttpClient& client = eng::HttpClient::instance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.poll(10);
    }
    ASSERT_EQ(client.pending(), 0u) << "every request was answered";
}
