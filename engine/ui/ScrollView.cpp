/*
 * Scrolls by moving one inner container along the chosen axis, where its resting offset lies
 * between minOffset() and 0. Touches on the view arrive through the listener and touches passed on
 * by child widgets through interceptChildTouch; both feed dragBy, the drag tracker and endDrag.
 * Spring-backs, flings and animated scrolls share one timer key and the autoScrolling_ flag, so a
 * running one is stopped before the next starts. Position changes end in scrolled(), which calls
 * the handler.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StateWriter.h"
#include "engine/input/EventListener.h"
#include "engine/ui/WidgetTouch.h"

namespace engine {

namespace {

constexpr const char* kAutoScrollKey = "ui.autoScroll";
constexpr const char* kDragClockKey = "ui.dragClock";
// A fling starts above this speed and ends below kFlingStopSpeed (points per second);
// its speed falls by the factor e every 1 / kFlingFriction seconds.
constexpr float kFlingMinSpeed = 150.0f;
constexpr float kFlingStopSpeed = 20.0f;
// A fling of 1000 points per second drops below 20 after ln(50) / 3, about 1.3 seconds, unless it
// reaches an end first.
constexpr float kFlingFriction = 3.0f;

// Slows down towards the end.
}  // namespace

// Reports added and removed children to owner_, a plain pointer that does not keep the view alive.
// Once disown() has cleared it, changes are no longer reported.
class ScrollView::Container final : public Layout {
public:
    static Container* create(ScrollView* owner) {
        auto* c = new Container(owner);
        return finishCreate(c, c->init());
    }
    void removeChild(Node* child) override {
        // A node that is not a direct child is ignored, so contentChanged does not run for a
        // removal that never happened.
        if (!child || child->parent() != this) return;
        Layout::removeChild(child);
        if (owner_) owner_->contentChanged();
    }
    void disown() { owner_ = nullptr; }

protected:
    void insertChild(Node* child, int localZ) override {
        Layout::insertChild(child, localZ);
        if (owner_) owner_->contentChanged();
    }

private:
    explicit Container(ScrollView* owner) : owner_(owner) {}
    ScrollView* owner_;
};

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    // Someone else may still retain the container, so its pointer back to the view has to be
    // cleared here.
    if (inner_) inner_->disown();
}

ScrollView* ScrollView::create() {
    auto* s = new ScrollView();
    return finishCreate(s, s->init());
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    inner_ = Container::create(this);
    // Called on Node directly: the container is the view's own child and skips the redirection in
    // insertChild.
    Node::insertChild(inner_.get(), 0);
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](const Touch& t) { return touchBegan(t); };
    listener_->onTouchMoved = [this](const Touch& t) {
        if (!dragging_) return;
        dragBy(t.delta());
        tracker_.record(along(t.location()));
    };
    listener_->onTouchEnded = [this](const Touch& t) {
        if (!dragging_) return;
        tracker_.record(along(t.location()));
        endDrag(true);
    };
    listener_->onTouchCancelled = [this](const Touch&) {
        if (dragging_) endDrag(false);
    };
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    registerWidgetListener(listener_.get(), this);
}

// ---- content ----

void ScrollView::insertChild(Node* child, int localZ) {
    // Until init() has made the container there is nowhere to redirect to, so children go to the
    // view itself.
    if (!inner_ || child == inner_.get()) {
        Node::insertChild(child, localZ);
        return;
    }
    inner_->addChild(child, localZ);  // the container reports the change
}

Node* ScrollView::getChildByName(std::string_view name) const { return inner_->getChildByName(name); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }

void ScrollView::removeChild(Node* child) {
    if (child == inner_.get()) return;  // the container belongs to the view
    if (child && child->parent() == inner_.get()) inner_->removeChild(child);
}

void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }

void ScrollView::setInnerContainerSize(Size size) {
    const Size view = contentSize();
    inner_->setContentSize({std::max(size.width, view.width), std::max(size.height, view.height)});
    inner_->setPosition(0.0f, 0.0f);
    // The lowest offset shows the top of the content: a 300-point view on 1000 points of content
    // starts at y = -700.
    if (direction_ == ScrollDirection::Vertical) inner_->setPositionY(minOffset());
    scrolled();
}

Layout* ScrollView::innerContainer() const { return inner_.get(); }
Size ScrollView::innerContainerSize() const { return inner_->contentSize(); }

void ScrollView::setContentSize(Size size) {
    Layout::setContentSize(size);
    // A size set before the container exists changes only the view.
    if (!inner_) return;
    // This can raise the container but not shrink it: one raised to 400 by a larger view stays at
    // 400 here when the view goes back to 300. The content also returns to 0 percent.
    setInnerContainerSize(inner_->contentSize());
    contentChanged();
}

// ---- behaviour ----

void ScrollView::setDirection(ScrollDirection direction) {
    direction_ = direction;
    // Reapplying the size resets both axes, so no offset from the old direction remains.
    setInnerContainerSize(inner_->contentSize());
}

void ScrollView::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
bool ScrollView::swallowsTouches() const { return listener_->swallowsTouches(); }

// ---- positions ----

float ScrollView::minOffset() const {
    // Capped at 0 so that the clamps to minOffset()..0 have a valid range. Content that fits gives
    // exactly 0, which leaves no room to scroll.
    const Size view = contentSize(), inner = inner_->contentSize();
    return direction_ == ScrollDirection::Vertical ? std::min(0.0f, view.height - inner.height)
                                                   : std::min(0.0f, view.width - inner.width);
}

float ScrollView::offset() const {
    return direction_ == ScrollDirection::Vertical ? inner_->positionY() : inner_->positionX();
}

void ScrollView::setOffset(float value) {
    if (direction_ == ScrollDirection::Vertical) inner_->setPositionY(value);
    else inner_->setPositionX(value);
    scrolled();
}

void ScrollView::scrolled() {
    if (onScrolled_) {
        // The copy keeps the function alive during the call, even if the handler replaces itself
        // through setScrolledHandler.
        auto handler = onScrolled_;
        handler(this);
    }
}

float ScrollView::verticalPercent() const {
    const float d = std::min(0.0f, contentSize().height - inner_->contentSize().height);
    // No room to scroll; the division below would be by zero.
    if (d == 0.0f) return 0.0f;
    // With d = -700, y = -700 gives 0 percent and y = -350 gives 50. The clamp hides offsets
    // pulled past an end.
    return std::clamp((inner_->positionY() - d) / -d * 100.0f, 0.0f, 100.0f);
}

float ScrollView::horizontalPercent() const {
    const float d = std::min(0.0f, contentSize().width - inner_->contentSize().width);
    if (d == 0.0f) return 0.0f;
    return std::clamp(inner_->positionX() / d * 100.0f, 0.0f, 100.0f);
}

void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0.0f, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0.0f, false); }

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool eased) {
    if (direction_ != ScrollDirection::Vertical) return;
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // The reverse of verticalPercent: 25 percent with a lowest offset of -700 gives -700 * 0.75 =
    // -525.
    animateTo(minOffset() * (1.0f - p), seconds, eased);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool eased) {
    if (direction_ != ScrollDirection::Horizontal) return;
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    animateTo(minOffset() * p, seconds, eased);
}

void ScrollView::stopAutoScroll() {
    if (!autoScrolling_) return;
    autoScrolling_ = false;
    unschedule(kAutoScrollKey);
}

void ScrollView::animateTo(float target, float seconds, bool eased) {
    stopAutoScroll();
    // Written as a negation so that a NaN duration also jumps at once.
    if (!(seconds > 0.0f)) {
        setOffset(target);
        return;
    }
    autoScrolling_ = true;
    scroll_.start(offset(), target, seconds, eased);
    schedule(
        [this](float dt) {
            const float value = scroll_.advance(dt);
            // Stopped before setOffset, so on the last step the handler sees isAutoScrolling() as
            // false and a scroll it starts is not cancelled here.
            if (scroll_.finished()) stopAutoScroll();
            setOffset(value);
        },
        0.0f, kRepeatForever, 0.0f, kAutoScrollKey);
}

// ---- touches ----

float ScrollView::along(Vec2 p) const { return direction_ == ScrollDirection::Vertical ? p.y : p.x; }

void ScrollView::startDragClock(Vec2 at) {
    // Touch events give the tracker positions and this timer gives it time. The timer runs until
    // endDrag, or until a child's touch ends without a drag.
    tracker_.begin(along(at));
    schedule([this](float dt) { tracker_.tick(dt); }, 0.0f, kRepeatForever, 0.0f, kDragClockKey);
}

bool ScrollView::touchBegan(const Touch& touch) {
    // A touch refused here does not stop a running scroll either.
    if (!enabled_ || !widgetContainsPoint(*this, touch.location())) return false;
    stopAutoScroll();
    dragging_ = true;
    startDragClock(touch.location());
    return true;
}

void ScrollView::dragBy(Vec2 delta) {
    float d = direction_ == ScrollDirection::Vertical ? delta.y : delta.x;
    if (d == 0.0f) return;
    const float lo = minOffset(), now = offset();
    float next = now + d;
    if (next < lo || next > 0.0f) {
        // Bounce halves the whole step, not just the part past the end: from -4, a move of 10
        // would reach 6, so the content lands on 1. Without bounce it stops at 0.
        if (!bounce_) next = std::clamp(next, lo, 0.0f);
        else next = now + d * 0.5f;  // pulled past an end: the content lags the finger
    }
    setOffset(next);
}

void ScrollView::endDrag(bool mayFling) {
    dragging_ = false;
    unschedule(kDragClockKey);
    const float now = offset();
    const float lo = minOffset();
    const float settled = std::clamp(now, lo, 0.0f);
    // Past an end the content springs back even after a cancelled touch; mayFling matters only
    // further down.
    if (settled != now) {
        animateTo(settled, kBounceBackTime, true);
        return;
    }
    const float speed = tracker_.velocity();
    // No fling out of an end the content already rests against.
    if (!mayFling || std::fabs(speed) < kFlingMinSpeed || (speed > 0.0f && now >= 0.0f) || (speed < 0.0f && now <= lo))
        return;
    // Code may have started a scroll during the drag, and it would be running under the same key.
    stopAutoScroll();
    autoScrolling_ = true;
    flingSpeed_ = speed;
    schedule(
        [this](float dt) {
            // Read again on each step, since the content may be resized during the fling.
            const float low = minOffset();
            const float next = std::clamp(offset() + flingSpeed_ * dt, low, 0.0f);
            // The exponential makes the slowdown independent of the frame rate: two steps of 1/60
            // second reduce the speed as much as one of 1/30.
            flingSpeed_ *= std::exp(-kFlingFriction * dt);
            setOffset(next);
            if (std::fabs(flingSpeed_) < kFlingStopSpeed || next <= low || next >= 0.0f) stopAutoScroll();
        },
        0.0f, kRepeatForever, 0.0f, kAutoScrollKey);
}

bool ScrollView::interceptChildTouch(TouchPhase phase, const Touch& touch) {
    switch (phase) {
        case TouchPhase::Began:
            // Sampled once per touch: disabling the view later does not interrupt a touch already
            // being followed.
            childTouch_ = enabled_;
            childDragging_ = false;
            childStart_ = touch.location();
            if (childTouch_) {
                stopAutoScroll();
                startDragClock(touch.location());
            }
            // The child keeps its press for now; only travel past the threshold takes the touch
            // over.
            return false;
        case TouchPhase::Moved: {
            if (!childTouch_) return false;
            if (!childDragging_) {
                const Vec2 travel = touch.location() - childStart_;
                // Only travel along the scroll axis counts, and exactly kDragThreshold is not
                // enough: 10 points stay with the child, 11 scroll.
                if (std::fabs(along(travel)) <= kDragThreshold) return false;
                childDragging_ = true;
                dragBy(travel);  // catch up with the finger
                tracker_.record(along(touch.location()));
                return true;
            }
            dragBy(touch.delta());
            tracker_.record(along(touch.location()));
            return true;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            const bool wasDragging = childDragging_;
            const bool wasTouched = childTouch_;
            // Reset before endDrag, with the old values kept to choose the cleanup.
            childTouch_ = childDragging_ = false;
            if (wasDragging) {
                if (phase == TouchPhase::Ended) tracker_.record(along(touch.location()));
                endDrag(phase == TouchPhase::Ended);
            } else if (wasTouched) {
                // A plain tap never became a drag, so only the clock needs stopping.
                unschedule(kDragClockKey);
            }
            return wasDragging;
        }
    }
    return false;
}

void ScrollView::describe(StateWriter& out) const {
    Layout::describe(out);
    out.boolean("enabled", enabled_);
    out.text("direction", direction_ == ScrollDirection::Vertical ? "vertical" : "horizontal");
    out.size("innerSize", inner_->contentSize());
    out.point("innerPosition", inner_->position());
    out.number("percent", direction_ == ScrollDirection::Vertical ? verticalPercent() : horizontalPercent());
}

}  // namespace engine
