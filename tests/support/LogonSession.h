#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/DevServerProcess.h"
#include "support/LogonRequests.h"
#include "support/WireTestClient.h"

// Signs a player in the way the client does (logon; on "unknown account"
// registration on the same connection) and keeps every reply of the logon.
struct SignedIn {
    uint32_t userId = 0;
    std::vector<devserver::Packet> replies;  // success … logon finish
};

inline SignedIn signIn(int port, const std::string& account, const std::string& password,
                       const std::string& nickname = "玩家") {
    WireTestClient client(DevServerProcess::deployment().cipher);
    SignedIn result;
    if (!client.connect(port) || !client.send(1, 2, logon_requests::logonAccounts(account, password))) {
        return result;
    }
    std::optional<devserver::Packet> first = client.receive();
    if (first && first->sub == 101 && logon_requests::u32At(first->payload, 0) == 3) {
        client.send(1, 3, logon_requests::registerAccounts(account, password, nickname, 0));
        first = client.receive();
    }
    if (!first || first->sub != 100) {
        return result;
    }
    result.replies.push_back(*first);
    std::vector<devserver::Packet> rest = client.receiveUntil(1, 102);
    result.replies.insert(result.replies.end(), rest.begin(), rest.end());
    result.userId = logon_requests::u32At(first->payload, 2);
    return result;
}

// One request on a new connection and its first reply.
inline std::optional<devserver::Packet> ask(int port, uint16_t main, uint16_t sub,
                                            const std::vector<uint8_t>& payload) {
    WireTestClient client(DevServerProcess::deployment().cipher);
    if (!client.connect(port) || !client.send(main, sub, payload)) {
        return std::nullopt;
    }
    return client.receive();
}
