#pragma once

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Ref.h"

#include <algorithm>
#include <type_traits>
#include <vector>

// The single-instance base of the program's managers, layers and screens,
// and the one lifetime rule for all of them. Main thread only.
//
// Registration: a class T derives from GxSingleton<T>; constructing a T
// registers it as the instance and destroying it clears the registration.
// An interface base may carry its own registration (GxSingleton<Base>), so
// that lower layers reach the object through the base.
//
// Ownership: Instance() creates a T on first use, and the singleton owns
// what it created: the object itself, or for reference-counted (eng::Ref)
// types the one reference `new` gave its creator. An instance made any
// other way (a test's local object, a derived manager built by its owner)
// is only registered: whoever made it destroys it.
//
// Screens and layers are singleton nodes: Instance() makes them, the
// singleton holds one reference for the run and the node they are added to
// holds another. Showing and hiding never destroys them; they go when both
// let go, at exit.
//
// Reset: Reset() gives up the singleton's hold on its instance (the object
// goes once nobody else holds it); the next Instance() makes a fresh one.
// GxSingletons::resetAll() resets every owned instance, the newest first,
// so a screen goes before the managers it was built on. At exit the order
// is: the host purges the director (scene tree, listeners, scheduled
// callbacks), then the application calls resetAll(), which ends with a
// drain of the autorelease pool. Tests reset what they touched the same way.
//
// The instance is kept as the base pointer and converted to T* only when
// asked for: during the base's constructor the T part does not exist yet, so
// converting there would name an object that is not yet a T.
class GxSingletons {
public:
    // Resets every instance a singleton owns, newest first, until none is
    // left (a destructor may make another), then drains the autorelease pool.
    static void resetAll() {
        while (!resets().empty()) {
            Reset reset = resets().back();
            reset();
        }
        eng::AutoreleasePool::instance().drain();
    }
    // How many singletons own an instance now.
    static int ownedCount() { return static_cast<int>(resets().size()); }

private:
    template <class T>
    friend class GxSingleton;
    using Reset = void (*)();

    static std::vector<Reset>& resets() {
        static std::vector<Reset> list;  // in creation order
        return list;
    }
    static void forget(Reset reset) {
        auto& list = resets();
        list.erase(std::remove(list.begin(), list.end(), reset), list.end());
    }
};

template <class T>
class GxSingleton {
public:
    GxSingleton(const GxSingleton&) = delete;
    GxSingleton& operator=(const GxSingleton&) = delete;

    // The registered instance; creates one, owned by the singleton, when none is.
    static T* Instance() {
        if (ms_pkInstance == nullptr) {
            new T();
            ms_bOwned = true;
            ms_pfReset = &GxSingleton::Reset;
            GxSingletons::resets().push_back(ms_pfReset);
        }
        return static_cast<T*>(ms_pkInstance);
    }

    // The registered instance, or null; never creates one.
    static T* Existing() { return static_cast<T*>(ms_pkInstance); }

    // Gives up the instance Instance() made; nothing for one it does not own.
    static void Reset() {
        if (!ms_bOwned) {
            return;
        }
        ms_bOwned = false;
        GxSingletons::forget(&GxSingleton::Reset);
        T* instance = static_cast<T*>(ms_pkInstance);
        if constexpr (std::is_base_of_v<eng::Ref, T>) {
            instance->release();
        } else {
            delete instance;
        }
    }

protected:
    GxSingleton() { ms_pkInstance = this; }
    ~GxSingleton() {
        if (ms_pkInstance != this) {
            return;
        }
        ms_pkInstance = nullptr;
        // Destroyed by someone else (a test deleting the instance): nothing left to reset.
        if (ms_bOwned) {
            ms_bOwned = false;
            GxSingletons::forget(ms_pfReset);
        }
    }

private:
    static inline GxSingleton* ms_pkInstance = nullptr;
    static inline bool ms_bOwned = false;
    // Set by Instance(), so that a type only ever registered (an abstract
    // interface base) never needs a Reset() it could not compile.
    static inline GxSingletons::Reset ms_pfReset = nullptr;
};
