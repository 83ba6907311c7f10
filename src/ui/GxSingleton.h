#pragma once

// The single-instance base of the program's managers and screens. A class T
// derives from GxSingleton<T>; constructing a T registers it as the instance
// and destroying it clears the registration. Instance() creates a T on first
// use when nothing has registered yet. Main thread only.
//
// The instance is kept as the base pointer and converted to T* only when
// asked for: during the base's constructor the T part does not exist yet, so
// converting there would name an object that is not yet a T.
template <class T>
class GxSingleton {
public:
    GxSingleton(const GxSingleton&) = delete;
    GxSingleton& operator=(const GxSingleton&) = delete;

    // The registered instance; creates one (never freed during a run) when none is.
    static T* Instance() {
        if (ms_pkInstance == nullptr) {
            new T();
        }
        return static_cast<T*>(ms_pkInstance);
    }

    // The registered instance, or null; never creates one.
    static T* Existing() { return static_cast<T*>(ms_pkInstance); }

protected:
    GxSingleton() { ms_pkInstance = this; }
    ~GxSingleton() {
        if (ms_pkInstance == this) {
            ms_pkInstance = nullptr;
        }
    }

private:
    static inline GxSingleton* ms_pkInstance = nullptr;
};
