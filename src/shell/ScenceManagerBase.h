#pragma once

#include "ui/GxSingleton.h"

namespace eng {
class Node;
}
class CPChecker;

// The scene manager as the layers below it reach it: the game manager and
// the game table call up through this base, so they do not depend on the
// screens. The scene manager derives from it and registers as its instance
// (Existing() is null until then, and callers skip what needs it).
class ScenceManagerBase : public GxSingleton<ScenceManagerBase> {
public:
    // Back to the home screen (a player leaves the table).
    virtual void GameBackScence() = 0;
    // Hides everything, then shows the logon screen (switching account).
    virtual void InLogonScence() = 0;
    // Hides everything, then shows the home screen (signed in).
    virtual void InHomeScence() = 0;
    // Hides every screen and panel; the node is not used.
    virtual void HideAll(eng::Node* node) = 0;
    // Adds a full-screen scene (the table, the replay) under the root node.
    virtual void addGameNode(eng::Node* node) = 0;
    // The waiting overlay, or null before the manager has made it.
    virtual CPChecker* getChecker() = 0;

protected:
    ScenceManagerBase() = default;
    virtual ~ScenceManagerBase() = default;
};
