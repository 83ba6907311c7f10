#include "engine/core/AutoreleasePool.h"

#include "engine/core/Ref.h"

#include <algorithm>

namespace eng {

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may still autorelease during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    m_pending.push_back(object);
}

void AutoreleasePool::drain() {
    // A release may delete objects that autorelease others; those join the
    // pending list, which the loop picks up again.
    while (!m_pending.empty()) {
        m_draining.swap(m_pending);
        for (Ref* object : m_draining) {
            object->release();
        }
        m_draining.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_pending.begin(), m_pending.end(), object) != m_pending.end();
}

int AutoreleasePool::size() const {
    return static_cast<int>(m_pending.size());
}

}  // namespace eng
