// TraceHint: where to go next, for the child who is stuck in a trace.
//
// Attached to a trace layer, it watches the checkpoints of the current group. When the
// layer is the active one (at x = 0, the trace not complete) and no checkpoint has gone
// for 4 seconds (touches that remove nothing do not count), or at once after three touches
// in a row that removed none, it shows a softly pulsing dot
// at the next checkpoint to reach (the first remaining one of the current group, in file
// order) and a short faint arrow from it towards the one after. The hint goes at the
// next removed checkpoint (or when the layer slides away) and comes back after another 4
// seconds without progress.
//
// It only looks: it never touches the trace's checkpoints, stencil, pen or hand-over,
// has no touch listener, and draws at global z 50, above the guide and the traced lines
// and below the pen (100). Its pictures are the content builder's (lesson-format/TraceHint.h);
// a missing one is logged and that part of the hint is left out.
#pragma once

#include <cstddef>
#include <string>

#include "engine/scene/Node.h"

class FollowDrawing;

namespace engine {
class Sprite;
}

class TraceHint : public engine::Node {
public:
    static constexpr float kIdleSeconds = 4.0f;
    // ... or at once after this many touches in a row that removed no checkpoint.
    static constexpr int kMissedTouches = 3;
    static constexpr float kGlobalZ = 50.0f;
    // The arrow's tail this far from the dot's centre, towards the next checkpoint.
    static constexpr float kArrowGap = 22.0f;
    // ... and this far beside the line it points along, on its upper side.
    static constexpr float kArrowSide = 26.0f;

    // Lays `arrow` (anchor (0, 0.5), pointing along +x) from `at` towards `next`, both in
    // the arrow's parent's space: its tail kArrowGap along the line and kArrowSide beside it
    // on the upper side. False (the arrow untouched) when the points lie on each other.
    static bool placeArrow(engine::Sprite* arrow, engine::Vec2 at, engine::Vec2 next);
    // A hidden picture of the builder's at `path` for a helper over the trace, or null
    // (logged: "no `what` picture ...") when it cannot be read.
    static engine::Sprite* hiddenPicture(const std::string& path, const char* name, engine::Vec2 anchor, float globalZ,
                                         const char* what);

    // A new hint added to `trace` (named "TraceHint"); null when `trace` is null.
    static TraceHint* attachTo(FollowDrawing* trace);

    std::string_view typeName() const override { return "TraceHint"; }

    bool isShowing() const;
    engine::Sprite* dot() const { return dot_; }
    engine::Sprite* arrow() const { return arrow_; }
    // Seconds of the current stretch without progress while the layer is active.
    float idleSeconds() const { return idle_; }

protected:
    TraceHint() = default;
    bool init() override;

private:
    void tick(float dt);
    void show(engine::Node* target, engine::Node* after);
    void hide();

    FollowDrawing* trace_ = nullptr;  // the parent
    engine::Sprite* dot_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    int group_ = -1;
    std::size_t remaining_ = 0;
    float idle_ = 0.0f;
    bool showing_ = false;
};
