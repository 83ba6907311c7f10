/*
 * Queues functions to run when the connection stands and routes replies to callbacks by sub
 * command. Link calls are used up by one link event, or dropped when the connection shuts or
 * fails; net calls stay registered across connections.
 */
#include "net/CCallMission.h"

#include "engine/core/Log.h"
#include "net/CallVoid.h"

#include <utility>

CCallMission::CCallMission(std::string name, const char* address, int port)
    : CSocketMission(address, port), m_kName(std::move(name)) {}

CCallMission::~CCallMission() = default;

void CCallMission::addLinkCallFun(std::function<void()> function) {
    m_kLinkCalls.push_back(std::make_unique<CallVoid>(std::move(function)));
}

void CCallMission::addNetCall(NetCall function, int sub) {
    m_kNetCalls.add(sub, [function = std::move(function)](void* data, int size) {
        function(data, size);
        // A NetCall has no result of its own, so a reply that has one counts as handled and the
        // engine keeps the connection.
        return true;
    });
}

void CCallMission::clearCall() {
    m_kLinkCalls.clear();
}

void CCallMission::onEventTCPSocketLink() {
    eng::log("%s:onEventTCPSocketLink", m_kName.c_str());
    // A call may end the connection (or add calls); it must not pull the
    // list from under this loop.
    std::vector<std::unique_ptr<CallBase>> calls = std::move(m_kLinkCalls);
    m_kLinkCalls.clear();
    for (const auto& call : calls) {
        call->CallFun();
    }
    // Calls added during the loop and still waiting in the member list are dropped here without
    // running.
    clearCall();
}

void CCallMission::onEventTCPSocketShut() {
    eng::log("%s:onEventTCPSocketShut", m_kName.c_str());
    clearCall();
}

void CCallMission::onEventTCPSocketError(int errorCode) {
    (void)errorCode;
    eng::log("%s:onEventTCPSocketShut", m_kName.c_str());
    clearCall();
}

bool CCallMission::onEventTCPSocketRead(int main, int sub, void* data, int dataSize) {
    (void)main;
    eng::log("%s:onEventTCPSocketRead", m_kName.c_str());
    return m_kNetCalls.dispatch(sub, data, dataSize);
}
