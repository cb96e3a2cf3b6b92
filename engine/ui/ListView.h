// ListView: a vertical ScrollView that stacks its items from the top.
//
// Every child of the list (added in code or in a scene file) is an item. Items are
// placed one below the other in child order, the first at the top, `itemMargin` points
// apart, by their bounding boxes (so any anchor and scale work); horizontally by the
// gravity. The inner container grows to hold them all (and is never smaller than the
// view). Adding, removing or resizing the list lays the items out again; after
// changing an item's size call refreshLayout(). The list then shows its top.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

enum class ListGravity { Left, Centre, Right };

class ListView : public ScrollView {
public:
    // Vertical, bounce on, clipping on, swallowing on. Autoreleased.
    static ListView* create();

    std::string_view typeName() const override { return "ListView"; }
    void describe(StateWriter& out) const override;

    // Appends an item (the same as addChild) / inserts it before position `index`
    // (clamped to the end). The item must have no parent (asserted).
    void pushBackItem(Node* item);
    void insertItem(Node* item, std::size_t index);
    // Removes the item at that position; out of range is ignored.
    void removeItem(std::size_t index);
    void removeAllItems() { removeAllChildren(); }
    // The items in order.
    const std::vector<Node*>& items() const { return innerContainer()->children(); }
    Node* itemAt(std::size_t index) const;
    std::size_t itemCount() const { return items().size(); }

    void setItemMargin(float margin);
    float itemMargin() const { return margin_; }
    void setGravity(ListGravity gravity);
    ListGravity gravity() const { return gravity_; }

    // Lays the items out again and shows the top.
    void refreshLayout();

protected:
    ListView() = default;
    void contentChanged() override { refreshLayout(); }

private:
    float margin_ = 0.0f;
    ListGravity gravity_ = ListGravity::Left;
    bool laying_ = false;
};

}  // namespace engine
