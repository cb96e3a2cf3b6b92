// Menu: a node that turns taps on its MenuImageItem children into activations.
//
// The menu claims a touch that comes down on one of its enabled, visible items (the
// front-most one where they overlap) and swallows it; other touches pass through. The
// item under the finger is shown selected; when the finger is lifted on an item, that
// item is activated. A touch lifted elsewhere or cancelled activates nothing. Inside a
// ScrollView or PageView a drag that becomes a scroll or swipe chooses nothing. Other
// children are drawn but take no part. Plain node geometry: anchor (0, 0), size 0.
#pragma once

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuImageItem;
class TouchListener;

class Menu : public Node {
public:
    // An empty menu. Autoreleased.
    static Menu* create();

    std::string_view typeName() const override { return "Menu"; }
    void describe(StateWriter& out) const override;

    void addItem(MenuImageItem* item);

    // A disabled menu claims no touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void onEnter() override;

protected:
    Menu() = default;
    bool init() override;

private:
    MenuImageItem* itemAt(Vec2 world) const;
    void select(MenuImageItem* item);
    // Passes the touch to the nearest container above; true once it has taken it over.
    bool offer(TouchPhase phase, const Touch& touch);

    RefPtr<TouchListener> listener_;
    RefPtr<MenuImageItem> selected_;
    bool enabled_ = true;
    bool tracking_ = false;
    bool handedOver_ = false;
};

}  // namespace engine
