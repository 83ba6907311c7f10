#pragma once

#include "engine/core/Node.h"

// Base of the full-screen screens (logon, home, table, replay): a plain node
// with the roots of up to three layouts the screen loads from the layout
// editor's files. The scene manager reaches a screen's panels through the
// root widget by child name.
class AppParent : public eng::Node {
public:
    // Close buttons of the screens' panels: hides the panel holding the
    // pressed widget (its parent).
    void Button_Close(eng::Node* sender);

    eng::Node* getRootWidget() const { return m_pRootWidget; }
    eng::Node* getSecondLayout() const { return m_pSecondLayout; }
    eng::Node* getThirdLayout() const { return m_pThirdLayout; }

protected:
    AppParent() = default;

    // Layout roots, all children of this node (owned through it); null until
    // the derived screen loads them.
    eng::Node* m_pRootWidget = nullptr;
    eng::Node* m_pSecondLayout = nullptr;
    eng::Node* m_pThirdLayout = nullptr;
};
