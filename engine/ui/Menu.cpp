/*
 * Follows one touch from press to lift and activates the item it ends on. The touch handlers set
 * up in init() keep the state: tracking_ says a claimed touch is in progress, and handedOver_ says
 * that a container above has taken it for scrolling. Each phase of a claimed touch is also passed
 * to that container through offer(), and select() keeps at most one item highlighted.
 */
#include "engine/ui/Menu.h"

#include "engine/base/StateWriter.h"
#include "engine/input/EventListener.h"
#include "engine/ui/MenuImageItem.h"
#include "engine/ui/TouchInterceptor.h"
#include "engine/ui/WidgetTouch.h"

namespace engine {

Menu* Menu::create() {
    auto* m = new Menu();
    return finishCreate(m, m->init());
}

bool Menu::init() {
    if (!Node::init()) return false;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](const Touch& t) {
        if (!enabled_) return false;
        MenuImageItem* item = itemAt(t.location());
        if (!item) return false;
        tracking_ = true;
        handedOver_ = false;
        select(item);
        offer(TouchPhase::Began, t);
        return true;
    };
    listener_->onTouchMoved = [this](const Touch& t) {
        if (!tracking_) return;
        // Once handed over, the container still needs the moves to keep scrolling, but its answer
        // no longer matters and no item is highlighted again during this touch.
        if (handedOver_) {
            offer(TouchPhase::Moved, t);
        } else if (offer(TouchPhase::Moved, t)) {
            handedOver_ = true;  // the container scrolls or swipes: no item is chosen
            select(nullptr);
        } else {
            select(itemAt(t.location()));
        }
    };
    listener_->onTouchEnded = [this](const Touch& t) {
        if (!tracking_) return;
        tracking_ = false;
        // offer() stands first so that the container hears of the end even after a handover; with
        // the operands swapped, the short circuit would skip the call.
        if (offer(TouchPhase::Ended, t) || handedOver_) {
            handedOver_ = false;
            select(nullptr);
            return;
        }
        MenuImageItem* item = itemAt(t.location());
        // The item under the finger must also be the highlighted one. The reference is taken
        // before select(nullptr) drops the menu's own, so the item outlives the deselection.
        RefPtr<MenuImageItem> chosen = item && item == selected_.get() ? item : nullptr;
        select(nullptr);
        // Activation comes last, when the touch state is already reset, because the handler can
        // run arbitrary code. enabled_ is tested again since the menu may have been disabled after
        // the press.
        if (chosen && enabled_) chosen->activate();
    };
    listener_->onTouchCancelled = [this](const Touch& t) {
        if (!tracking_) return;
        tracking_ = false;
        handedOver_ = false;
        offer(TouchPhase::Cancelled, t);
        select(nullptr);
    };
    return true;
}

bool Menu::offer(TouchPhase phase, const Touch& touch) {
    TouchInterceptor* interceptor = findTouchInterceptor(*this);
    return interceptor && interceptor->interceptChildTouch(phase, touch);
}

void Menu::onEnter() {
    Node::onEnter();
    registerWidgetListener(listener_.get(), this);
}

void Menu::addItem(MenuImageItem* item) { addChild(item, item ? item->localZOrder() : 0); }

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) select(nullptr);
}

MenuImageItem* Menu::itemAt(Vec2 world) const {
    // Front-most first: the reverse of the drawing order among the children.
    const std::vector<Node*> kids = sortedChildren();
    // Disabled items are skipped rather than blocking, so an enabled item beneath one can still be
    // hit.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuImageItem*>(*it);
        if (item && item->isEnabled() && widgetContainsPoint(*item, world)) return item;
    }
    return nullptr;
}

void Menu::select(MenuImageItem* item) {
    if (item == selected_.get()) return;
    if (selected_) selected_->setSelected(false);
    selected_ = item;
    if (selected_) selected_->setSelected(true);
}

void Menu::describe(StateWriter& out) const { out.boolean("enabled", enabled_); }

}  // namespace engine
