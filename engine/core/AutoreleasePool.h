#pragma once

#include <vector>

// The pool of references handed over by Ref::autorelease(). The director
// drains it after every frame step, so an object created with create() and
// adopted by nobody lives until the end of that frame. Draining releases in
// the order the references were added; objects autoreleased while the pool
// drains are released in the same drain.
namespace eng {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases every pending reference.
    void drain();
    // Whether `object` has a reference waiting in the pool.
    bool contains(const Ref* object) const;
    int size() const;

private:
    AutoreleasePool() = default;

    std::vector<Ref*> m_pending;
    std::vector<Ref*> m_draining;  // kept to reuse its capacity from frame to frame
};

}  // namespace eng
