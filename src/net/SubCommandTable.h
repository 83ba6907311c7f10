#pragma once

#include "engine/core/CallbackList.h"

#include <functional>
#include <map>

// The handlers of one connection's (or one main command's) messages by sub
// command. Several handlers may share a sub command; they run in the order
// they were registered. A message is understood when its sub command has a
// handler and none of its handlers returned false: the read handler of a
// connection returns that, so the socket engine closes on a message nobody
// knows. Handlers may register or remove handlers while a message is being
// handled, with CallbackList's rules (an added one first runs for the next
// message; a removed one never runs again).
class SubCommandTable {
public:
    using Handler = std::function<bool(void* data, int size)>;
    using Id = eng::CallbackList<bool(void*, int)>::Id;

    // `owner` (not owned, may be null) lets removeOwner() drop the handler.
    Id add(int sub, Handler handler, const void* owner = nullptr);
    bool remove(Id id);
    void removeOwner(const void* owner);
    void clear();

    // Runs the handlers of `sub` with the payload; false when it has none
    // or one of them did not understand it.
    bool dispatch(int sub, void* data, int size);
    bool has(int sub) const;

private:
    // A map: its nodes stay put when a handler registers another sub command.
    std::map<int, eng::CallbackList<bool(void*, int)>> m_kHandlers;
};
