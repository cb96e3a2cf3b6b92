// Button: a picture that reacts to a finger.
//
// A button shows one of three pictures: normal, pressed (while a finger that came
// down on it is over it) and disabled (while it is disabled). A state without its own
// picture shows the normal one. Pictures come from files or sprite frames and may be
// replaced at any time; an empty name leaves that state's picture as it is. The
// content size is the normal picture's (set when the normal picture is loaded; a
// later setContentSize() stands); children are drawn above the picture.
//
// Touches: the button claims a touch that comes down inside it while it is enabled
// and visible (with all its ancestors; inside any clipping Layout above it) and
// swallows it, so nothing behind sees it. It then reports to its handler:
//   Began      when the finger comes down on it,
//   Moved      for every move (the pressed look follows the finger on and off it),
//   Ended      when the finger is lifted on it, while it is still enabled,
//   Cancelled  when the finger is lifted off it, when the button was disabled during
//              the touch, or when the touch is taken away.
// A disabled, hidden or not touch-enabled button claims nothing and reports nothing;
// opacity does not matter (an invisible blocker is a button at opacity 0). Inside a
// ScrollView or a PageView (a TouchInterceptor), a drag that turns into a scroll or a
// swipe cancels the press and moves the container instead.
//
// The handler runs on the main thread inside the event dispatch. It may disable the
// button, change the tree and remove the button (the button stays alive until the
// handler returns).
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PictureSource.h"
#include "engine/ui/TouchEventType.h"

namespace engine {

class TouchListener;

class Button : public Sprite {
public:
    using TouchHandler = std::function<void(Button* sender, TouchEventType type)>;

    // A button without pictures (size 0 until the normal picture is loaded). Autoreleased.
    static Button* create();
    // A button with its pictures; empty names are skipped. A picture that cannot be
    // found is logged and left out (a button without a normal picture has size 0 and
    // cannot be hit), so the result is null only when allocation fails.
    static Button* create(const std::string& normal, const std::string& pressed = {},
                          const std::string& disabled = {}, PictureSource source = PictureSource::File);

    std::string_view typeName() const override { return "Button"; }
    void describe(StateWriter& out) const override;

    // ---- pictures ----
    // Each returns false (logged, the old picture kept) when a non-empty name cannot be
    // found; an empty name changes nothing and returns true.
    bool loadNormalPicture(const std::string& name, PictureSource source = PictureSource::File);
    bool loadPressedPicture(const std::string& name, PictureSource source = PictureSource::File);
    bool loadDisabledPicture(const std::string& name, PictureSource source = PictureSource::File);
    // All three at once; true when each non-empty name was found.
    bool loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureSource source = PictureSource::File);
    SpriteFrame* normalPicture() const { return normal_.get(); }
    SpriteFrame* pressedPicture() const { return pressed_.get(); }
    SpriteFrame* disabledPicture() const { return disabled_.get(); }

    // ---- state ----
    // A disabled button ignores touches and shows its disabled picture.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // True while a finger that came down on the button is over it.
    bool isHighlighted() const { return highlighted_; }
    // A button that is not touch-enabled keeps its look (normal or disabled) but takes
    // no touches at all: they go to whatever lies behind it, as if it were a picture.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }

    // A new button with the same pictures, enabled and touch-enabled state, name, tag,
    // position, anchor, size, scale, rotation, visibility, opacity, colour and z-orders.
    // Children and the touch handler are not copied. Autoreleased.
    Button* clone() const;

    // The touch handler; replaces the previous one (empty: none).
    void setTouchHandler(TouchHandler handler) { handler_ = std::move(handler); }

    void onEnter() override;

protected:
    Button();
    bool init() override;

private:
    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void touchCancelled();
    // Shows the picture of the current state; keeps the content size.
    void refreshLook();
    void report(TouchEventType type);
    // Passes the touch to the nearest container above that may take it over as a drag;
    // true when it has (the press is then cancelled).
    bool offerToContainer(TouchPhase phase, const Touch& touch);

    RefPtr<SpriteFrame> normal_;
    RefPtr<SpriteFrame> pressed_;
    RefPtr<SpriteFrame> disabled_;
    RefPtr<TouchListener> listener_;
    TouchHandler handler_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;     // this button claimed the touch that is down
    bool handedOver_ = false;   // that touch became a drag of the enclosing container
};

}  // namespace engine
