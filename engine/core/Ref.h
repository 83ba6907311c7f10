#pragma once

// Base of every reference-counted engine object. An object starts with one
// reference held by its creator; release() drops one and deletes the object
// at zero. autorelease() hands the creator's reference to the autorelease
// pool, which releases it once the current frame has been stepped: create()
// functions return autoreleased objects, and whoever keeps one retains it
// (a parent retains its children).
namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when this was the last reference.
    void release();
    // Releases one reference at the next drain of the autorelease pool; may
    // be called more than once, each call standing for one reference.
    Ref* autorelease();

    int getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    int m_referenceCount = 1;
};

// The end of a two-step creation: autoreleases `object` and returns it when
// its init succeeded, otherwise releases it and returns null.
template <class T>
T* finishCreate(T* object, bool initialized) {
    if (!initialized) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace eng
