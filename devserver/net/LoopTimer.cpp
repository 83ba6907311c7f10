/*
 * Works through the shared State, so cancelling one handle turns every copy inactive.
 */
#include "devserver/net/LoopTimer.h"

namespace devserver {

void LoopTimer::cancel() {
    if (m_pState) {
        m_pState->done = true;
        m_pState->fire = nullptr;
    }
}

bool LoopTimer::active() const {
    return m_pState && !m_pState->done;
}

}  // namespace devserver
