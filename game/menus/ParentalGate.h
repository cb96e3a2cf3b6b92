// ParentalGate: a small grown-ups' check in front of the ways out of the app that a
// child can reach (the menu's store button, the rating prompt's "rate").
//
// Built in by default; a game configured with -DPARENTAL_GATE=OFF is the one-tap form:
// there `guard` runs its function at once and nothing of the gate is ever shown. The form
// is chosen when a binary is linked (ParentalGateForm.cpp), so one build can hold both:
// the default build's one-tap test binaries share every other object with the gated ones.
//
// In a gated build, `guard` lays the gate over the running scene: a dimmed screen
// that takes every touch, with the panel of "res/ParentalGate/ParentalGate.csb". Its
// button "hold" must be held down for 3 seconds (the bar "fill" grows meanwhile; a
// finger that lets go or slides off starts again from nothing). Only a completed
// hold closes the gate and runs the guarded function, once. "cancel" and the Back key
// close it without running anything: no host call, no setting. While it is open the
// layers below get no key events (they are paused and resumed on close), so Back does
// not also reach the menu under it.
//
// A named node missing from the scene file is logged; without a "hold" button the gate
// cannot be passed and a touch anywhere closes it (the child is never stuck behind it).
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/ColorLayer.h"
#include "engine/ui/TouchEventType.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class ParentalGate : public engine::ColorLayer {
public:
    // Whether this binary has the grown-ups' check in front of the store (false: one tap).
    static bool inThisBuild();
    static constexpr float kHoldSeconds = 3.0f;
    // Above the rating prompt (99), which it may guard.
    static constexpr int kLocalZ = 120;
    static constexpr const char* kSceneFile = "res/ParentalGate/ParentalGate.csb";

    // Ungated build: runs `passed` now. Gated build: shows the gate over the running
    // scene; `passed` runs after a completed hold (never when cancelled, or when the
    // scene is replaced first). With no running scene it is logged and nothing runs.
    static void guard(std::function<void()> passed);
    // The same in every build, the one-tap form too: for what only a grown-up may do
    // (the grown-ups' corner, exporting drawings, leaving a locked app). A gate that is
    // already up over the running scene stays the only one (nothing more is asked).
    static void require(std::function<void()> passed);

    // The gate layer itself (autoreleased, added nowhere), whatever the build.
    static ParentalGate* create(std::function<void()> passed);

    ~ParentalGate() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    std::string_view typeName() const override { return "ParentalGate"; }

    // How long the finger has held "hold" so far (0 when it is up).
    float heldSeconds() const { return held_; }

protected:
    ParentalGate() = default;

private:
    void holdEvent(engine::Button* sender, engine::TouchEventType type);
    void tick(float dt);
    void showProgress();
    void pass();
    void close();
    void pauseBelow();
    void resumeBelow();

    std::function<void()> passed_;
    engine::Button* hold_ = nullptr;
    engine::Node* fill_ = nullptr;
    bool holding_ = false;
    bool done_ = false;
    float held_ = 0.0f;
    std::vector<engine::RefPtr<engine::Node>> paused_;
};
