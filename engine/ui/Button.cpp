/*
 * Drives a sprite's picture and a touch handler from one touch listener. touchBegan() claims a
 * touch and sets tracking_, without which the move, end and cancel steps do nothing. Each step is
 * also offered to an enclosing container; once that takes a move, handedOver_ is set, the handler
 * gets Cancelled, and the rest of the touch goes to the container alone. The look follows from
 * enabled_, highlighted_ and the loaded pictures, so code that changes these calls refreshLook()
 * afterwards.
 */
#include "engine/ui/Button.h"

#include "engine/base/StateWriter.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TouchInterceptor.h"
#include "engine/ui/WidgetTouch.h"

namespace engine {

Button::Button() = default;

Button* Button::create() {
    auto* b = new Button();
    return finishCreate(b, b->init());
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       PictureSource source) {
    Button* b = create();
    if (!b) return nullptr;
    b->loadPictures(normal, pressed, disabled, source);
    return b;
}

bool Button::init() {
    if (!Sprite::init()) return false;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    // The callbacks capture a plain this: the button holds the listener through listener_, so a
    // retaining pointer here would form a cycle.
    listener_->onTouchBegan = [this](const Touch& t) { return touchBegan(t); };
    listener_->onTouchMoved = [this](const Touch& t) { touchMoved(t); };
    listener_->onTouchEnded = [this](const Touch& t) { touchEnded(t); };
    listener_->onTouchCancelled = [this](const Touch&) { touchCancelled(); };
    return true;
}

void Button::onEnter() {
    Sprite::onEnter();
    registerWidgetListener(listener_.get(), this);
}

// ---- pictures ----

bool Button::loadNormalPicture(const std::string& name, PictureSource source) {
    return loadStatePicture(normal_, name, source, [this] {
        // The size is set here because refreshLook() keeps the current content size whatever
        // picture it shows.
        setContentSize(normal_->originalSize());
        refreshLook();
    });
}

bool Button::loadPressedPicture(const std::string& name, PictureSource source) {
    return loadStatePicture(pressed_, name, source, [this] { refreshLook(); });
}

bool Button::loadDisabledPicture(const std::string& name, PictureSource source) {
    return loadStatePicture(disabled_, name, source, [this] { refreshLook(); });
}

bool Button::loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source) {
    // Separate variables make all three loads run; chaining the calls with && would skip the rest
    // after the first failure.
    const bool a = loadNormalPicture(normal, source);
    const bool b = loadPressedPicture(pressed, source);
    const bool c = loadDisabledPicture(disabled, source);
    return a && b && c;
}

void Button::refreshLook() {
    SpriteFrame* shown = normal_.get();
    if (!enabled_ && disabled_) shown = disabled_.get();
    else if (enabled_ && highlighted_ && pressed_) shown = pressed_.get();
    showKeepingSize(*this, shown);
}

// ---- state ----

void Button::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // tracking_ stays set, so a touch already down still gets its end reported, as Cancelled if
    // the button is still disabled then.
    if (!enabled_) highlighted_ = false;
    refreshLook();
}

void Button::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    listener_->setEnabled(on);
    if (!on && (tracking_ || highlighted_)) {
        tracking_ = handedOver_ = false;
        highlighted_ = false;
        refreshLook();
    }
}

Button* Button::clone() const {
    Button* copy = create();
    if (!copy) return nullptr;
    copy->normal_ = normal_;
    copy->pressed_ = pressed_;
    copy->disabled_ = disabled_;
    // Set directly, without setEnabled(), as the look is refreshed once below when the other state
    // is in place.
    copy->enabled_ = enabled_;
    copy->setTouchEnabled(touchEnabled_);
    copy->setName(name());
    copy->setTag(tag());
    copy->setPosition(position());
    copy->setAnchorPoint(anchorPoint());
    copy->setScale(scaleX(), scaleY());
    copy->setRotation(rotation());
    copy->setVisible(isVisible());
    copy->setOpacity(opacity());
    copy->setColor(color());
    copy->setLocalZOrder(localZOrder());
    copy->setGlobalZOrder(globalZOrder());
    copy->setFlippedX(isFlippedX());
    copy->setFlippedY(isFlippedY());
    copy->refreshLook();
    // The pictures were copied as pointers, bypassing loadNormalPicture() and the size it sets.
    // Copying the size also preserves one set by hand after loading.
    copy->Node::setContentSize(contentSize());
    return copy;
}

void Button::report(TouchEventType type) {
    if (!handler_) return;
    RefPtr<Button> keep(this);  // the handler may remove this button from the tree
    // The handler is copied too, since it may call setTouchHandler() and so replace the function
    // that is running.
    TouchHandler handler = handler_;
    handler(this, type);
}

bool Button::offerToContainer(TouchPhase phase, const Touch& touch) {
    // Looked up again for each phase, so it follows the tree as it is now. Without a container the
    // result is false and the press goes on.
    TouchInterceptor* interceptor = findTouchInterceptor(*this);
    return interceptor && interceptor->interceptChildTouch(phase, touch);
}

bool Button::touchBegan(const Touch& touch) {
    if (!enabled_ || !touchEnabled_ || !widgetContainsPoint(*this, touch.location())) return false;
    tracking_ = true;
    handedOver_ = false;
    highlighted_ = true;
    refreshLook();
    // The result is ignored: the container learns where the touch began, but a press can be taken
    // over only by a later move.
    offerToContainer(TouchPhase::Began, touch);
    report(TouchEventType::Began);
    return true;
}

void Button::touchMoved(const Touch& touch) {
    if (!tracking_) return;
    // The handler already got Cancelled at the takeover, so these moves feed the container's drag
    // and are not reported.
    if (handedOver_) {
        offerToContainer(TouchPhase::Moved, touch);
        return;
    }
    if (offerToContainer(TouchPhase::Moved, touch)) {
        handedOver_ = true;
        highlighted_ = false;
        refreshLook();
        report(TouchEventType::Cancelled);
        return;
    }
    // Tested on each move, so the pressed look returns when the finger slides back on; the picture
    // is refreshed only on a change.
    const bool over = enabled_ && widgetContainsPoint(*this, touch.location());
    if (over != highlighted_) {
        highlighted_ = over;
        refreshLook();
    }
    report(TouchEventType::Moved);
}

void Button::touchEnded(const Touch& touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (handedOver_) {
        handedOver_ = false;
        offerToContainer(TouchPhase::Ended, touch);
        return;
    }
    // The container was offered Began, so it is told of the end even though the press stayed with
    // the button.
    offerToContainer(TouchPhase::Ended, touch);
    // Judged from the lift position and not from highlighted_. A button disabled during the touch
    // yields Cancelled even with the finger inside.
    const bool on = enabled_ && widgetContainsPoint(*this, touch.location());
    highlighted_ = false;
    refreshLook();
    report(on ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void Button::touchCancelled() {
    if (!tracking_) return;
    tracking_ = false;
    // Remembered before the reset, because a touch that was handed over has already reported
    // Cancelled and must not do so twice.
    const bool wasHandedOver = handedOver_;
    handedOver_ = false;
    if (TouchInterceptor* interceptor = findTouchInterceptor(*this))
        interceptor->interceptChildTouch(TouchPhase::Cancelled, Touch());
    highlighted_ = false;
    refreshLook();
    if (!wasHandedOver) report(TouchEventType::Cancelled);
}

void Button::describe(StateWriter& out) const {
    Sprite::describe(out);
    out.boolean("enabled", enabled_);
    out.boolean("touchEnabled", touchEnabled_);
    // Disabled wins over pressed, as in refreshLook(). This names the state and not the picture,
    // so "pressed" appears even when no pressed picture is loaded.
    out.text("state", !enabled_ ? "disabled" : highlighted_ ? "pressed" : "normal");
}

}  // namespace engine
