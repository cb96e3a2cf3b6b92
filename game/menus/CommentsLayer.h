// CommentsLayer: the modal window that asks for a store rating.
//
// A caller asks for it with a threshold (the picture selector: 3, at every pick). The
// persistent settings decide: "isDone" (the store page was opened from the window) means
// never again; otherwise "GameCount" counts the requests while they stay below the
// threshold, and from then on every request shows the window. The window dims the scene
// (black at alpha 150), swallows every touch outside its buttons, and closes when
// "cancel" or "rate" is released (Back is "cancel", and the screen below does not see
// it); "rate" first opens this app's store page and stores
// "isDone" (in a gated build only after the grown-ups' check of ParentalGate.h; the window
// stays open under the check). The caller's callback runs as the window closes.
//
// A named child missing from "commentsWindow/CommentsWindow.csb" is logged (file and
// node) and its step skipped; with no buttons at all a touch anywhere closes the window,
// so a damaged file never leaves the child stuck behind it.
#pragma once

#include <functional>

#include "engine/scene/ColorLayer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Ref;
}

class CommentsLayer : public engine::ColorLayer {
public:
    // Shows the window over the running scene (local z 99) when it is due: true. False
    // when it is not; the callback is then never run and the caller goes on at once.
    static bool IsShowComment(int threshold, std::function<void()> callback);
    // The window when it is due (autoreleased, added nowhere), else null.
    static CommentsLayer* createLayer(int threshold, std::function<void()> callback);

    ~CommentsLayer() override;
    // The decision and the building; false when the window is not due.
    bool init() override;
    std::string_view typeName() const override { return "CommentsLayer"; }

    // "cancel" and "rate"; acts on "ended" only.
    void myBtnCallback(engine::Ref* sender, engine::TouchEventType type);

    static constexpr int kLocalZ = 99;
    static constexpr const char* kSceneFile = "commentsWindow/CommentsWindow.csb";

protected:
    CommentsLayer() = default;

private:
    void close();

    engine::Size visibleSize_{};
    std::function<void()> closeCallback_;
    int showThreshold_ = 0;
    bool hasButtons_ = false;
};
