#include "engine/core/Ref.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"

#include <cstdlib>

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    ++m_referenceCount;
}

void Ref::release() {
    if (m_referenceCount <= 0) {
        // Releasing a dead object would corrupt memory later; stop here instead.
        log("Ref::release on an object with no reference left (%p)", static_cast<void*>(this));
        std::abort();
    }
    if (--m_referenceCount == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

}  // namespace eng
