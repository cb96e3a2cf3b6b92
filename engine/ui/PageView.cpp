/*
 * Moves a strip of equally wide pages sideways so that one page fills the view. Touches arrive
 * from the view's own listener or, through interceptChildTouch(), from widgets on a page; both
 * routes share startDrag(), touchMoved() and touchEnded(). Releasing a drag picks a page, records
 * it with setCurrent() and lets snapTo() animate the strip there. pages_ holds the order and must
 * match the strip's children, so removals are routed through Strip::removeChild(). A drag and a
 * snap both write the strip's position, so starting a drag stops the snap.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/StateWriter.h"
#include "engine/input/EventListener.h"
#include "engine/ui/WidgetTouch.h"

namespace engine {

namespace {

constexpr const char* kSnapKey = "ui.pageSnap";
constexpr const char* kDragClockKey = "ui.dragClock";

}  // namespace

// The strip holds the pages side by side. Every way a page leaves it (removePage(),
// removeFromParent(), removeAllChildren()) comes through removeChild().
class PageView::Strip final : public Layout {
public:
    static Strip* create(PageView* owner) {
        auto* s = new Strip(owner);
        return finishCreate(s, s->init());
    }
    // The view is told twice: before the removal, while the page is still alive, to fix the list
    // and the current index, and afterwards to place the remaining pages.
    void removeChild(Node* child) override {
        if (!child || child->parent() != this) return;
        if (owner_) owner_->pageLeaving(child);
        Layout::removeChild(child);
        if (owner_) owner_->layoutPages();
    }
    void disown() { owner_ = nullptr; }

private:
    explicit Strip(PageView* owner) : owner_(owner) {}
    PageView* owner_;
};

PageView::PageView() = default;

PageView::~PageView() {
    // The strip's back pointer is not a reference. It is cleared here so that pages leaving the
    // strip during or after destruction do not call into a dead view.
    if (strip_) strip_->disown();
}

PageView* PageView::create() {
    auto* p = new PageView();
    return finishCreate(p, p->init());
}

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    strip_ = Strip::create(this);
    addChild(strip_.get());
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](const Touch& t) { return touchBegan(t); };
    listener_->onTouchMoved = [this](const Touch& t) { touchMoved(t); };
    listener_->onTouchEnded = [this](const Touch& t) { touchEnded(t); };
    listener_->onTouchCancelled = [this](const Touch&) {
        if (!dragging_) return;
        dragging_ = false;
        unschedule(kDragClockKey);
        // A cancelled drag returns to the current page whatever its length. The clamp matters
        // without pages: an index of -1 would otherwise put the strip one width to the right.
        snapTo(-static_cast<float>(std::max(current_, 0)) * contentSize().width, kSnapTime);
    };
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    registerWidgetListener(listener_.get(), this);
}

void PageView::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
bool PageView::swallowsTouches() const { return listener_->swallowsTouches(); }

float PageView::stripOffset() const { return strip_->positionX(); }

// ---- pages ----

void PageView::addPage(Layout* page) { insertPage(page, pages_.size()); }

void PageView::insertPage(Layout* page, std::size_t index) {
    assert(page && !page->parent() && "a page must be a Layout without a parent");
    // Repeats the check for builds in which assert() is compiled out.
    if (!page || page->parent()) return;
    index = std::min(index, pages_.size());
    // The strip gets the page at its end whatever the index; the position on screen comes from the
    // order in pages_.
    strip_->addChild(page);
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(index), page);
    // With page 1 current, inserting at 0 or 1 moves the index to 2, while inserting at 2 leaves
    // it alone. That shift bypasses setCurrent(), so the turned handler is not called for it; the
    // first page does go through it.
    if (current_ < 0) setCurrent(0);
    else if (static_cast<int>(index) <= current_) current_ += 1;  // the shown page stays shown
    layoutPages();
}

void PageView::removePage(Layout* page) {
    if (page && page->parent() == strip_.get()) strip_->removeChild(page);
}

void PageView::removePageAtIndex(std::size_t index) {
    if (Layout* page = pageAt(index)) removePage(page);
}

void PageView::removeAllPages() {
    // A copy, because each removal erases from pages_.
    const std::vector<Layout*> all = pages_;
    for (Layout* page : all) removePage(page);
}

void PageView::pageLeaving(Node* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const int index = static_cast<int>(it - pages_.begin());
    pages_.erase(it);
    // With three pages and page 2 current, removing page 0 or page 2 gives 1. With page 1 current,
    // removing page 1 keeps the index, so the following page moves into view and the turned
    // handler is not called.
    int next = current_;
    if (pages_.empty()) next = -1;
    else if (index < current_ || current_ >= static_cast<int>(pages_.size())) next = current_ - 1;
    if (next != current_) setCurrent(next);
}

void PageView::setContentSize(Size size) {
    Layout::setContentSize(size);
    // The size can be set before init() has made the strip.
    if (strip_) layoutPages();
}

void PageView::layoutPages() {
    // A running snap heads for an offset worked out from the old width or page order, and would
    // pull the strip away from the position set below.
    stopSnap();
    const Size size = contentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Layout* page = pages_[i];
        page->setContentSize(size);
        page->setAnchorPoint({0.0f, 0.0f});
        page->setPosition(static_cast<float>(i) * size.width, 0.0f);
    }
    strip_->setContentSize({size.width * static_cast<float>(pages_.size()), size.height});
    strip_->setPosition(-static_cast<float>(std::max(current_, 0)) * size.width, 0.0f);
}

// ---- turning ----

void PageView::setCurrent(int index) {
    if (index == current_) return;
    // Stored before the call, so that a handler asking for the current index sees the new one. The
    // handler is copied because it may replace itself while running.
    current_ = index;
    if (onTurned_) {
        auto handler = onTurned_;
        handler(this, index);
    }
}

void PageView::scrollToPage(int index, float seconds) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    // The index changes, and the handler runs, before the strip starts to move.
    setCurrent(index);
    snapTo(-static_cast<float>(index) * contentSize().width, seconds);
}

void PageView::stopSnap() {
    if (!snapping_) return;
    snapping_ = false;
    unschedule(kSnapKey);
}

void PageView::snapTo(float target, float seconds) {
    stopSnap();
    // Written as a negation so that a NaN duration also places the strip at once.
    if (!(seconds > 0.0f) || strip_->positionX() == target) {
        strip_->setPositionX(target);
        return;
    }
    snapping_ = true;
    snap_.start(strip_->positionX(), target, seconds, true);
    // The callback repeats until the tween is finished and then unschedules itself through
    // stopSnap().
    schedule(
        [this](float dt) {
            strip_->setPositionX(snap_.advance(dt));
            if (snap_.finished()) stopSnap();
        },
        0.0f, kRepeatForever, 0.0f, kSnapKey);
}

void PageView::startDrag(float x) {
    stopSnap();
    dragging_ = true;
    dragStartX_ = x;
    tracker_.begin(x);
    // Touch events carry no time here, so this callback advances the tracker's clock between them.
    // Every end of a drag must unschedule it by its key.
    schedule([this](float dt) { tracker_.tick(dt); }, 0.0f, kRepeatForever, 0.0f, kDragClockKey);
}

bool PageView::touchBegan(const Touch& touch) {
    if (!enabled_ || pages_.empty() || !widgetContainsPoint(*this, touch.location())) return false;
    startDrag(touch.location().x);
    return true;
}

void PageView::touchMoved(const Touch& touch) {
    if (!dragging_) return;
    const float width = contentSize().width;
    // The strip's leftmost resting place: three pages of width 320 give -640. From -630, a step of
    // -20 would reach -650, so the whole step is halved and the strip stops at -640.
    const float lo = -static_cast<float>(pages_.size() - 1) * width;
    float dx = touch.delta().x;
    const float x = strip_->positionX();
    if (x + dx > 0.0f || x + dx < lo) dx *= 0.5f;  // past the first or last page
    strip_->setPositionX(x + dx);
    tracker_.record(touch.location().x);
}

void PageView::touchEnded(const Touch& touch) {
    if (!dragging_) return;
    dragging_ = false;
    unschedule(kDragClockKey);
    // Recording the lift position makes a pause before the lift count: the travel is spread over
    // the time spent resting, and the speed drops.
    tracker_.record(touch.location().x);
    const float swipe = touch.location().x - dragStartX_;
    const float speed = tracker_.velocity();
    // At width 320 and threshold 0.2 this is 64 points. A swipe of -70 turns to the next page at
    // any speed, and one of -40 does so only at -800 points a second or faster. A swipe of 40 that
    // ends moving left turns nothing, because the signs must agree.
    const float needed = threshold_ * contentSize().width;
    // Far enough, or a quick flick of some length in the same direction.
    const bool toNext = swipe < -needed || (speed <= -kFlickSpeed && swipe <= -kFlickMinTravel);
    const bool toPrevious = swipe > needed || (speed >= kFlickSpeed && swipe >= kFlickMinTravel);
    // Stays as it is when the swipe is too short or there is no page on that side, and the snap
    // then brings the strip back.
    int target = current_;
    if (toNext && current_ + 1 < static_cast<int>(pages_.size())) target = current_ + 1;
    else if (toPrevious && current_ > 0) target = current_ - 1;
    setCurrent(target);
    snapTo(-static_cast<float>(target) * contentSize().width, kSnapTime);
}

// Returning true tells the widget that the touch now belongs to the view. Began only notes the
// starting point, so the widget keeps its press until a move goes far enough sideways.
bool PageView::interceptChildTouch(TouchPhase phase, const Touch& touch) {
    switch (phase) {
        case TouchPhase::Began:
            childTouch_ = enabled_ && !pages_.empty();
            childStart_ = touch.location();
            return false;
        case TouchPhase::Moved:
            if (!childTouch_) return false;
            if (!dragging_) {
                // Only horizontal travel counts, and a distance of exactly the threshold still
                // belongs to the widget.
                if (std::fabs(touch.location().x - childStart_.x) <= kDragThreshold) return false;
                // The drag starts from where the finger came down, so the travel before the
                // takeover counts towards the swipe length.
                startDrag(childStart_.x);
                // touchMoved() moves the strip by the touch's delta, and the real touch holds just
                // its latest step. For a finger that went from 200 to 180, this one carries the
                // full -20.
                Touch catchUp(touch.id(), childStart_);  // the whole way since the finger came down
                catchUp.moveTo(touch.location());
                touchMoved(catchUp);
                return true;
            }
            touchMoved(touch);
            return true;
        case TouchPhase::Ended:
            childTouch_ = false;
            // Without a drag the lift is still the widget's tap. The test must precede
            // touchEnded(), which clears dragging_.
            if (!dragging_) return false;
            touchEnded(touch);
            return true;
        case TouchPhase::Cancelled:
            childTouch_ = false;
            if (!dragging_) return false;
            dragging_ = false;
            unschedule(kDragClockKey);
            snapTo(-static_cast<float>(std::max(current_, 0)) * contentSize().width, kSnapTime);
            return true;
    }
    return false;
}

void PageView::describe(StateWriter& out) const {
    Layout::describe(out);
    out.boolean("enabled", enabled_);
    out.integer("currentPage", current_);
    out.integer("pageCount", static_cast<long long>(pages_.size()));
}

}  // namespace engine
