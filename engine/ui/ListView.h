#pragma once

#include "engine/ui/ScrollView.h"

#include <vector>

// A scroll view that lines its items up: vertically from the top (the
// default) or horizontally from the left, `margin` points apart, each item
// placed by its bounding box and aligned across the list by the gravity.
// The inner container grows to hold them all. Items are laid out before the
// next frame is drawn, or at once by doLayout(). Bounce is on for a new list.
namespace eng {

class ListView : public ScrollView {
public:
    // The values are the layout file's and the skins' codes. A gravity of
    // the other axis (Top for a vertical list) aligns to the start: the left
    // edge of a vertical list, the top of a horizontal one.
    enum class Gravity { Left = 0, Right = 1, CenterHorizontal = 2, Top = 3, Bottom = 4, CenterVertical = 5 };

    static ListView* create();
    ~ListView() override;
    const char* typeName() const override { return "ListView"; }

    void pushBackCustomItem(Node* item);
    void insertCustomItem(Node* item, int index);
    void removeItem(int index);
    void removeAllItems();
    // The item at `index`, or null.
    Node* getItem(int index) const;
    const std::vector<Node*>& getItems() const { return m_items; }
    int getIndex(const Node* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return m_gravity; }
    // The scrolling direction; items line up from the left for Horizontal and
    // from the top for every other direction (None: the list does not scroll).
    void setListDirection(Direction direction);

    // Lays the items out now.
    void doLayout();

    void addLayoutChild(Node* child, int localZOrder) override;
    void visit(Renderer& renderer, const Affine& parentToWorld) override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    ListView() = default;
    bool init() override;

private:
    bool isHorizontal() const { return getDirection() == Direction::Horizontal; }

    void forget(Node* item);

    std::vector<Node*> m_items;  // retained; children of the inner container, in list order
    float m_margin = 0;
    Gravity m_gravity = Gravity::CenterHorizontal;
    bool m_dirty = false;
};

}  // namespace eng
