#pragma once

#include <chrono>
#include <functional>

// Time as the game servers see it: delayed calls on the thread that runs
// every game server (the TCP loop), so bot delays, turn and vote time-outs
// and keep-alives need no lock. Tests step an injected clock instead.
namespace devserver::game {

using GameTime = std::chrono::steady_clock;

class GameClock {
public:
    virtual ~GameClock() = default;
    virtual GameTime::time_point now() const = 0;
    // Calls `fire` once, `delay` from now (a zero delay: after the current event).
    virtual void after(GameTime::duration delay, std::function<void()> fire) = 0;
};

}  // namespace devserver::game
