/*
 * Stacks the children of a scroll view's inner container from the top down and sizes that
 * container to fit. Changes to the items, margin or gravity lead to refreshLayout(), which
 * measures every item first and then places them in a second pass. The laying_ flag is shared by
 * insertItem() and refreshLayout() and turns nested layout requests into no-ops.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/base/StateWriter.h"

namespace engine {

ListView* ListView::create() {
    auto* l = new ListView();
    return finishCreate(l, l->init());
}

void ListView::pushBackItem(Node* item) { addChild(item, item ? item->localZOrder() : 0); }

void ListView::insertItem(Node* item, std::size_t index) {
    if (!item) return;
    // Children keep insertion order, so the items after the place are moved behind it.
    std::vector<RefPtr<Node>> after;
    // A copy, because items() refers to the container's live child list, which the removals below
    // change. With three items and index 1, the second and third go into `after`, whose references
    // keep them alive while they have no parent.
    const std::vector<Node*> current = items();
    for (std::size_t i = std::min(index, current.size()); i < current.size(); ++i) after.emplace_back(current[i]);
    laying_ = true;  // one layout at the end, not one per move
    for (const RefPtr<Node>& n : after) innerContainer()->removeChild(n.get());
    innerContainer()->addChild(item, item->localZOrder());
    for (const RefPtr<Node>& n : after) innerContainer()->addChild(n.get(), n->localZOrder());
    laying_ = false;
    refreshLayout();
}

void ListView::removeItem(std::size_t index) {
    if (Node* item = itemAt(index)) removeChild(item);
}

Node* ListView::itemAt(std::size_t index) const { return index < items().size() ? items()[index] : nullptr; }

void ListView::setItemMargin(float margin) {
    margin_ = margin;
    refreshLayout();
}

void ListView::setGravity(ListGravity gravity) {
    gravity_ = gravity;
    refreshLayout();
}

void ListView::refreshLayout() {
    if (laying_) return;
    // contentChanged() calls back into this method, so the flag must be up before the container or
    // its items are touched.
    laying_ = true;
    const std::vector<Node*>& list = items();
    float total = 0.0f;
    // The margin goes between items, not before the first: heights 40 and 60 with margin 10 give
    // 110.
    for (std::size_t i = 0; i < list.size(); ++i) total += list[i]->boundingBox().size.height + (i ? margin_ : 0.0f);
    const Size view = contentSize();
    setInnerContainerSize({view.width, std::max(view.height, total)});
    const float width = innerContainerSize().width;
    float top = innerContainerSize().height;
    for (Node* item : list) {
        // Move the item so that its bounding box's top-left (or centre, right) lands in place.
        const Rect box = item->boundingBox();
        float left = 0.0f;
        if (gravity_ == ListGravity::Centre) left = (width - box.size.width) * 0.5f;
        else if (gravity_ == ListGravity::Right) left = width - box.size.width;
        // y grows upwards, so an item's bottom belongs at top minus its height. In a container 110
        // high, items of 40 and 60 with margin 10 get their bottoms at 70 and 0. Shifting by the
        // difference from the present box keeps this independent of anchor and scale.
        const Vec2 shift{left - box.minX(), (top - box.size.height) - box.minY()};
        item->setPosition(item->position() + shift);
        top -= box.size.height + margin_;
    }
    laying_ = false;
}

void ListView::describe(StateWriter& out) const {
    ScrollView::describe(out);
    out.integer("items", static_cast<long long>(itemCount()));
}

}  // namespace engine
