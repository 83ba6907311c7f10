/*
 * Keeps an ordered array of nodes beside the scroll view's inner container and turns that order
 * into positions. Adding, removing and restyling raise m_dirty, and visit() then runs one
 * doLayout() before drawing, however many changes came first. Each entry of the array carries a
 * reference of the list's own, given back by forget() or the destructor.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace eng {

ListView* ListView::create() {
    auto* list = new ListView();
    return finishCreate(list, list->init());
}

ListView::~ListView() {
    for (Node* item : m_items) {
        item->release();
    }
}

bool ListView::init() {
    if (!ScrollView::init()) {
        return false;
    }
    setBounceEnabled(true);
    return true;
}

void ListView::pushBackCustomItem(Node* item) {
    insertCustomItem(item, static_cast<int>(m_items.size()));
}

// A node that already has a parent is left alone. The index is clamped: with 3 items, -1 inserts
// at the front and 99 at the end. m_items alone holds the list order; the container gets its
// children in call order.
void ListView::insertCustomItem(Node* item, int index) {
    if (item == nullptr || item->getParent() != nullptr) {
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(m_items.size()));
    item->retain();
    getInnerContainer()->addChild(item);
    m_items.insert(m_items.begin() + index, item);
    m_dirty = true;
}

void ListView::removeItem(int index) {
    if (Node* item = getItem(index)) {
        // The list's own reference keeps the item alive until forget() has dropped its entry.
        getInnerContainer()->removeChild(item);
        forget(item);
    }
}

void ListView::removeAllItems() {
    getInnerContainer()->removeAllChildren();
    while (!m_items.empty()) {
        forget(m_items.back());
    }
}

void ListView::forget(Node* item) {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end()) {
        // Erased before the release, which may destroy the item.
        m_items.erase(found);
        item->release();
        m_dirty = true;
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    // An item removed through the view itself.
    if (getIndex(child) >= 0) {
        getInnerContainer()->removeChild(child, cleanup);
        forget(child);
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

Node* ListView::getItem(int index) const {
    return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(index)]
                                                                  : nullptr;
}

int ListView::getIndex(const Node* item) const {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    return found != m_items.end() ? static_cast<int>(found - m_items.begin()) : -1;
}

void ListView::setItemsMargin(float margin) {
    m_margin = margin;
    m_dirty = true;
}

void ListView::setGravity(Gravity gravity) {
    m_gravity = gravity;
    m_dirty = true;
}

void ListView::setListDirection(Direction direction) {
    setDirection(direction);
    m_dirty = true;
}

void ListView::addLayoutChild(Node* child, int localZOrder) {
    if (child != nullptr) {
        child->setLocalZOrder(localZOrder);
    }
    pushBackCustomItem(child);
}

void ListView::visit(Renderer& renderer, const Affine& parentToWorld) {
    if (m_dirty) {
        doLayout();
    }
    ScrollView::visit(renderer, parentToWorld);
}

void ListView::doLayout() {
    // Items whose widget was removed behind the list's back are forgotten.
    Node* inner = getInnerContainer();
    // Collected first, because forget() erases from m_items and would invalidate the iterator of a
    // loop over it.
    std::vector<Node*> gone;
    for (Node* item : m_items) {
        if (item->getParent() != inner) {
            gone.push_back(item);
        }
    }
    for (Node* item : gone) {
        forget(item);
    }
    // Cleared only now, since forget() raises it again.
    m_dirty = false;

    bool horizontal = isHorizontal();
    float total = 0;
    for (const Node* item : m_items) {
        Rect box = item->getBoundingBox();
        total += horizontal ? box.size.width : box.size.height;
    }
    // Three items 40 high with a margin of 10 need 120 + 20 = 140. For an empty list size() - 1
    // would wrap round.
    if (!m_items.empty()) {
        total += m_margin * static_cast<float>(m_items.size() - 1);
    }
    Size view = getContentSize();
    setInnerContainerSize(horizontal ? Size(total, view.height) : Size(view.width, total));
    // Read back because the container is at least as large as the view: 140 points of items in a
    // view 200 high give an area of 200.
    Size area = getInnerContainerSize();

    // With y pointing up, a vertical list counts down from the top: in that area of 200 the boxes
    // start at 160, 110 and 60.
    float cursor = horizontal ? 0 : area.height;
    for (Node* item : m_items) {
        Rect box = item->getBoundingBox();
        // The node's position relative to its box's corner, added back below so that the box
        // itself lands on the computed origin.
        Vec2 offset = item->getPosition() - box.origin;
        Vec2 origin;
        if (horizontal) {
            float free = area.height - box.size.height;
            origin = {cursor, m_gravity == Gravity::Bottom           ? 0
                              : m_gravity == Gravity::CenterVertical ? free / 2
                                                                     : free};
            cursor += box.size.width + m_margin;
        } else {
            float free = area.width - box.size.width;
            cursor -= box.size.height;
            origin = {m_gravity == Gravity::Right              ? free
                      : m_gravity == Gravity::CenterHorizontal ? free / 2
                                                               : 0,
                      cursor};
            cursor -= m_margin;
        }
        item->setPosition(origin + offset);
    }
}

}  // namespace eng
