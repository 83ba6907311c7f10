#pragma once

#include "ui/GxSingleton.h"

// The part of the game-server manager that the application shell needs: the
// process-wide instance pointer and the two life-cycle notifications. The
// game-server client's manager derives from this class (and builds the
// connection supervision on it); until it has been created the pointer is
// null and the shell forwards nothing. The registration is GxSingleton's
// (GxSingleton<GameManagerBase>); the manager itself is owned by its own
// singleton, GxSingleton<the manager's class>.
class GameManagerBase : public GxSingleton<GameManagerBase> {
public:
    GameManagerBase(const GameManagerBase&) = delete;
    GameManagerBase& operator=(const GameManagerBase&) = delete;

    // The manager alive now, or null before one is made and after it is gone.
    static GameManagerBase* getInstance() { return Existing(); }

    // The application went to the background; nothing to do by default.
    virtual void applicationDidEnterBackground() {}
    // The application is back in front: the manager decides whether the
    // game-server connection has to be made again.
    virtual void applicationWillEnterForeground() = 0;

protected:
    GameManagerBase() = default;
    virtual ~GameManagerBase() = default;
};
