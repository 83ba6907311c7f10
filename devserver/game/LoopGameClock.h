#pragma once

#include "devserver/game/GameClock.h"
#include "devserver/net/TcpServer.h"

// The game clock of a running dev server: the TCP loop's own timers.
namespace devserver::game {

class LoopGameClock final : public GameClock {
public:
    explicit LoopGameClock(TcpServer& tcp) : m_rTcp(tcp) {}

    GameTime::time_point now() const override { return m_rTcp.now(); }
    void after(GameTime::duration delay, std::function<void()> fire) override {
        m_rTcp.after(delay, std::move(fire));
    }

private:
    TcpServer& m_rTcp;
};

}  // namespace devserver::game
