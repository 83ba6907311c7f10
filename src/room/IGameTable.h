#pragma once

namespace eng {
class Node;
}
class IClientKernelSink;

// A game table as the game manager reaches it: the table scenes build on
// this library, so they register a maker with OZGameManager at start-up
// instead of being named here.
class IGameTable {
public:
    virtual ~IGameTable() = default;

    // The scene node the scene manager shows (owned by the scene graph once added).
    virtual eng::Node* getTableNode() = 0;
    // The table as the server item's kernel.
    virtual IClientKernelSink* getKernelSink() = 0;
    // Shows the table for a new game.
    virtual void EnterScence() = 0;
    virtual void HideAll() = 0;
    // The visibility of the table's invite button.
    virtual void HideFenXiang(bool visible) = 0;
};
