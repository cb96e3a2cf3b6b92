// PageView: horizontal pages, one shown at a time, turned by a swipe.
//
// Pages are Layouts given the page view's size and laid side by side in a strip; the
// view clips to its rectangle (on by default) and shows the current page. A swipe
// drags the strip with the finger; when released, a swipe of more than the swipe
// threshold (a fraction of the page width, 0.2 by default) turns to the next or the
// previous page, and anything shorter snaps back to the current page (kSnapTime),
// unless it was a flick: at least kFlickMinTravel points, ending at kFlickSpeed points
// a second or more. At the first and last page the strip follows the finger at half
// speed and snaps back.
//
// Swallowing is on by default. Buttons and menus on a page pass their touches on: a
// sideways drag of more than kDragThreshold points cancels the press and swipes the
// pages instead.
//
// The current page index is -1 without pages, otherwise 0..pageCount() - 1; it
// changes when a swipe is released or scrollToPage() is asked, before the strip has
// arrived. Removing pages keeps the current index where it can (clamped), and places
// the strip at once. A page taken out by any other way (removeFromParent()) leaves the
// view the same way.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/DragTracker.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TouchInterceptor.h"
#include "engine/ui/Tween.h"

namespace engine {

class TouchListener;

class PageView : public Layout, public TouchInterceptor {
public:
    // Seconds a snap or a page turn takes.
    static constexpr float kSnapTime = 0.3f;
    // A short swipe this fast (points per second) and this long (points) still turns.
    static constexpr float kFlickSpeed = 800.0f;
    static constexpr float kFlickMinTravel = 30.0f;

    // No pages, clipping on, swallowing on, size 0. Autoreleased.
    static PageView* create();

    std::string_view typeName() const override { return "PageView"; }
    void describe(StateWriter& out) const override;

    // ---- pages ----
    // Appends a page / inserts it before `index` (clamped). The page must have no
    // parent (asserted); it is retained and given the view's size. The first page added
    // becomes the current one.
    void addPage(Layout* page);
    void insertPage(Layout* page, std::size_t index);
    // Removes the page (ignored when it is not a page of this view) / the page at that
    // position / every page. The removed pages are released.
    void removePage(Layout* page);
    void removePageAtIndex(std::size_t index);
    void removeAllPages();
    const std::vector<Layout*>& pages() const { return pages_; }
    std::size_t pageCount() const { return pages_.size(); }
    Layout* pageAt(std::size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }

    // ---- turning ----
    int currentPageIndex() const { return current_; }
    // Turns to the page over `seconds` (default kSnapTime; 0: at once). An index outside
    // the pages changes nothing.
    void scrollToPage(int index, float seconds = kSnapTime);
    void jumpToPage(int index) { scrollToPage(index, 0.0f); }
    // Called when the current page index changes (with the view and the new index).
    void setPageTurnedHandler(std::function<void(PageView*, int)> handler) { onTurned_ = std::move(handler); }

    void setSwipeThreshold(float fractionOfWidth) { threshold_ = fractionOfWidth; }
    float swipeThreshold() const { return threshold_; }
    void setSwallowTouches(bool swallow);
    bool swallowsTouches() const;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The strip's horizontal position: -index * width when resting on a page.
    float stripOffset() const;
    bool isSnapping() const { return snapping_; }

    // True once a touch claimed by a widget on a page has become a swipe.
    bool interceptChildTouch(TouchPhase phase, const Touch& touch) override;

    void setContentSize(Size size) override;
    void onEnter() override;

    ~PageView() override;

protected:
    PageView();
    bool init() override;

private:
    class Strip;  // the holder of the pages; tells the view when one leaves it
    // Before `page` leaves the strip: drops it from the list and keeps the current index.
    void pageLeaving(Node* page);
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void layoutPages();
    void startDrag(float x);
    void setCurrent(int index);
    void snapTo(float target, float seconds);
    void stopSnap();

    RefPtr<Strip> strip_;
    std::vector<Layout*> pages_;  // the strip's children, in order; the strip retains them
    RefPtr<TouchListener> listener_;
    int current_ = -1;
    float threshold_ = 0.2f;
    bool enabled_ = true;
    bool dragging_ = false;
    float dragStartX_ = 0.0f;
    DragTracker tracker_;
    // A touch passed on by a widget on a page: where it came down, and whether it swipes.
    bool childTouch_ = false;
    Vec2 childStart_;

    bool snapping_ = false;
    Tween snap_;

    std::function<void(PageView*, int)> onTurned_;
};

}  // namespace engine
