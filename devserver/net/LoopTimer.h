#pragma once

#include <chrono>
#include <functional>
#include <memory>

// The handle of a timer armed on the TCP loop (TcpServer::after, every).
// Copies share the one timer; a default-made handle is armed for nothing.
// Dropping a handle does not cancel its timer. Use it on the loop thread.
namespace devserver {

class TcpServer;

class LoopTimer {
public:
    LoopTimer() = default;

    // The timer does not fire (again); its callback is released now. Safe
    // on a timer that already fired or was cancelled, and from any callback.
    void cancel();
    // Armed and neither cancelled nor (for a one-shot timer) fired.
    bool active() const;

private:
    friend class TcpServer;
    struct State {
        std::function<void()> fire;
        std::chrono::steady_clock::duration period{};  // zero: one-shot
        bool done = false;                             // cancelled, or a one-shot that fired
    };
    explicit LoopTimer(std::shared_ptr<State> state) : m_pState(std::move(state)) {}

    std::shared_ptr<State> m_pState;
};

}  // namespace devserver
