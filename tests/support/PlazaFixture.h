#pragma once

#include "plaza/CGlobalUserInfo.h"
#include "plaza/CServerListData.h"
#include "support/NetFixture.h"
#include "support/ScriptedLogonPeer.h"

#include <memory>
#include <string>
#include <vector>

// Frames stepped by the test against a scripted logon server, with the
// process-wide user data and server list cleared around every test.
class PlazaFixture : public NetFixture {
protected:
    using Bytes = loopback::Bytes;
    using Exchange = ScriptedLogonPeer::Exchange;
    using Connection = ScriptedLogonPeer::Connection;

    void SetUp() override {
        NetFixture::SetUp();
        resetGlobals();
    }
    void TearDown() override {
        peer.reset();
        resetGlobals();
        NetFixture::TearDown();
    }

    static void resetGlobals() {
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        CGlobalUserInfo::GetInstance()->setSink(nullptr);
        CServerListData::Reset();
    }

    // Starts the peer; missions connect to peerPort().
    void serve(std::vector<Connection> script) {
        peer = std::make_unique<ScriptedLogonPeer>(material(), std::move(script));
    }
    unsigned short peerPort() const { return peer->port(); }

    // Steps frames until the peer has played its script and returns its outcome.
    const ScriptedLogonPeer::Outcome& finishScript() {
        EXPECT_TRUE(stepUntil([this] { return peer->finished(); })) << "the peer did not finish its script";
        const ScriptedLogonPeer::Outcome& outcome = peer->join();
        for (const std::string& mismatch : outcome.mismatches) {
            ADD_FAILURE() << mismatch;
        }
        return outcome;
    }

    static constexpr const char* kHost = "127.0.0.1";

    std::unique_ptr<ScriptedLogonPeer> peer;
};
