// ScrollView: a window onto content larger than itself, dragged with a finger.
//
// The content lives in the inner container, a Layout whose size is the scrolled area
// (never smaller than the view); everything added to the scroll view goes into the
// inner container, in its coordinates (origin at its bottom-left corner), and name and
// tag lookups on the scroll view look there. Children added to or removed from the
// inner container directly count the same (a ListView lays its items out again). The
// view clips its content (Layout clipping, on by default) and scrolls along one
// direction: vertical (the default) or horizontal.
//
// Positions: vertically, 0 percent shows the top of the content and 100 percent its
// bottom (the inner container's y runs from view height - inner height up to 0);
// horizontally, 0 percent shows the left edge and 100 percent the right edge. A new or
// resized inner container starts at 0 percent.
//
// Touches: a touch that comes down inside the view is claimed and drags the content.
// With bounce on, the content can be pulled past its ends (at half the finger's speed)
// and springs back when released; with bounce off, it stops at the ends. Released
// while moving fast, the content flings on, slowing down, and stops at an end. Swallowing
// (on by default) hides the touch from the listeners behind the view; switch it off
// to let a screen's own listener see touches on the list too. Buttons inside pass
// their touches on: a drag of more than kDragThreshold points along the scroll
// direction cancels the button's press and scrolls instead.
//
// Animated scrolls (scrollTo...) run on the node's scheduler, so they stop with the
// node's pause; a touch on the view stops them.
#pragma once

#include <functional>

#include "engine/input/EventDispatcher.h"
#include "engine/ui/DragTracker.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Tween.h"
#include "engine/ui/TouchInterceptor.h"

namespace engine {

class TouchListener;

enum class ScrollDirection { Vertical, Horizontal };

class ScrollView : public Layout, public TouchInterceptor {
public:
    // Seconds a pulled-out list takes to spring back.
    static constexpr float kBounceBackTime = 0.3f;

    // Vertical, bounce on, clipping on, swallowing on, size 0. Autoreleased.
    static ScrollView* create();

    std::string_view typeName() const override { return "ScrollView"; }
    void describe(StateWriter& out) const override;

    // ---- content ----
    Layout* innerContainer() const;
    // The scrolled area; raised to the view size where it is smaller. Resets to 0 percent.
    void setInnerContainerSize(Size size);
    Size innerContainerSize() const;
    // The view's own size; the inner container is raised to it where smaller.
    void setContentSize(Size size) override;

    // Lookups by name and tag search the inner container's children.
    Node* getChildByName(std::string_view name) const override;
    Node* getChildByTag(int tag) const override;
    // Removing children removes them from the inner container.
    void removeChild(Node* child) override;
    void removeAllChildren() override;

    // ---- behaviour ----
    void setDirection(ScrollDirection direction);
    ScrollDirection direction() const { return direction_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setSwallowTouches(bool swallow);
    bool swallowsTouches() const;
    // A disabled scroll view takes no touches (animated scrolls still run).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // ---- positions ----
    // Percent 0..100 (clamped), see above. With no room to scroll, 0.
    float verticalPercent() const;
    float horizontalPercent() const;
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToTop() { jumpToPercentVertical(0.0f); }
    void jumpToBottom() { jumpToPercentVertical(100.0f); }
    // Moves there over `seconds` (0: at once), eased (slowing down towards the end) or
    // at an even speed, and stops exactly there. Replaces a scroll in progress.
    void scrollToPercentVertical(float percent, float seconds, bool eased);
    void scrollToPercentHorizontal(float percent, float seconds, bool eased);
    void scrollToTop(float seconds, bool eased) { scrollToPercentVertical(0.0f, seconds, eased); }
    void scrollToBottom(float seconds, bool eased) { scrollToPercentVertical(100.0f, seconds, eased); }
    // An animated scroll, spring-back or fling is running.
    bool isAutoScrolling() const { return autoScrolling_; }
    void stopAutoScroll();
    // Called after every change of the scroll position (drag, jump, animation step).
    void setScrolledHandler(std::function<void(ScrollView*)> handler) { onScrolled_ = std::move(handler); }

    // ---- for widgets inside (TouchInterceptor) ----
    // True once a touch claimed by a widget inside has become a scroll.
    bool interceptChildTouch(TouchPhase phase, const Touch& touch) override;

    void onEnter() override;
    ~ScrollView() override;

protected:
    ScrollView();
    bool init() override;
    // Children go into the inner container (the container itself excepted).
    void insertChild(Node* child, int localZ) override;
    // The content changed (children added or removed, sizes); list views lay out here.
    virtual void contentChanged() {}

private:
    class Container;  // the inner container; tells the view when its children change

    bool touchBegan(const Touch& touch);
    void dragBy(Vec2 delta);
    // The finger let go: spring back from past an end, or fling on when it was fast
    // (and `mayFling`: a cancelled touch does not fling).
    void endDrag(bool mayFling);
    // The coordinate along the scroll direction.
    float along(Vec2 p) const;
    void startDragClock(Vec2 at);
    // The inner container's position range along the scroll axis.
    float minOffset() const;
    float offset() const;
    void setOffset(float value);
    void animateTo(float target, float seconds, bool eased);
    void scrolled();

    RefPtr<Container> inner_;
    RefPtr<TouchListener> listener_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounce_ = true;
    bool enabled_ = true;

    bool dragging_ = false;
    // A touch passed on by a widget inside: where it came down, and whether it scrolls.
    bool childTouch_ = false;
    bool childDragging_ = false;
    Vec2 childStart_;

    DragTracker tracker_;
    float flingSpeed_ = 0.0f;

    bool autoScrolling_ = false;
    Tween scroll_;

    std::function<void(ScrollView*)> onScrolled_;
};

}  // namespace engine
