// The grown-ups' check as a layer over a running scene (built in every build; only a
// gated build puts it in front of the store): holds of different lengths, a finger
// that slides off, cancel, Back, and the touches and keys it keeps from the scene below.
#include <gtest/gtest.h>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/menus/ParentalGate.h"
#include "support/GameScreenFixture.h"

namespace {

class ParentalGateTest : public dltest::GameScreenFixture {
protected:
    ParentalGateTest() {
        below = engine::Layer::create();
        auto* keys = engine::KeyboardListener::create();
        keys->onKeyReleased = [this](engine::KeyCode) { ++keysBelow; };
        services().events->addListener(keys, below);
        engine::Button* button = engine::Button::create("res/ParentalGate/track.png");
        button->setPosition(568, 320);  // under the panel's middle
        button->setTouchHandler([this](engine::Button*, engine::TouchEventType t) { touchesBelow += t == engine::TouchEventType::Ended; });
        below->addChild(button);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(below);
        run(scene);
        frame();
    }
    ParentalGate* open() {
        ParentalGate* gate = ParentalGate::create([this] { ++passed; });
        EXPECT_NE(gate, nullptr);
        if (gate) running()->addChild(gate, ParentalGate::kLocalZ);
        frame();
        return gate;
    }
    ParentalGate* gate() { return layer<ParentalGate>(); }
    // Holds the lock for `frameCount` frames (the frame of the touch counts), then lifts.
    void hold(int frameCount) {
        const engine::Vec2 at = centreOf("hold");
        down(at);
        frames(frameCount - 1);
        up(at);
    }

    engine::Layer* below = nullptr;
    int passed = 0, keysBelow = 0, touchesBelow = 0;
};

}  // namespace

TEST_F(ParentalGateTest, OnlyAHoldOfThreeSecondsPassesAndOnlyOnce) {
    struct Case {
        const char* what;
        int frames;  // at 60 per second
        int passes;
    };
    for (const Case c : {Case{"a tap", 1, 0}, Case{"one second", 60, 0}, Case{"2.9 seconds", 174, 0},
                         Case{"a frame short", 179, 0}, Case{"three seconds", 180, 1}, Case{"five seconds", 300, 1}}) {
        SCOPED_TRACE(c.what);
        passed = 0;
        open();
        hold(c.frames);
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(gate() == nullptr, c.passes > 0) << "a completed hold closes the gate";
        if (gate()) {
            EXPECT_FLOAT_EQ(gate()->heldSeconds(), 0.0f) << "lifting starts again from nothing";
            EXPECT_FLOAT_EQ(findAs<engine::Node>("fill")->scaleX(), 0.0f);
            tapNode("cancel");
        }
        EXPECT_EQ(gate(), nullptr);
    }
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(ParentalGateTest, TheBarFillsWithTheHoldAndSlidingOffStartsAgain) {
    open();
    const engine::Vec2 at = centreOf("hold");
    down(at);
    frames(89);  // 1.5 s with the frame of the touch
    EXPECT_NEAR(findAs<engine::Node>("fill")->scaleX(), 0.5f, 1e-3);
    move({at.x + 300, at.y});  // off the lock, finger still down
    EXPECT_FLOAT_EQ(gate()->heldSeconds(), 0.0f);
    move(at);
    frames(200);  // back on the lock it does not count again until a new touch
    up(at);
    EXPECT_EQ(passed, 0);
    hold(180);
    EXPECT_EQ(passed, 1);
}

TEST_F(ParentalGateTest, CancelAndBackCloseWithoutPassingAndBackDoesNotReachTheSceneBelow) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "Back" : "cancel");
        keysBelow = 0;
        const auto settingsBefore = services().settings->entries();
        open();
        EXPECT_TRUE(below->isPaused());
        if (back) backKey(); else tapNode("cancel");
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(passed, 0);
        EXPECT_EQ(keysBelow, 0);
        EXPECT_FALSE(below->isPaused());
        EXPECT_EQ(services().settings->entries(), settingsBefore);
        EXPECT_EQ(hostCalls("openURL") + hostCalls("displayInterstitial"), 0u);
    }
    backKey();  // with the gate gone the scene below has its keys again
    EXPECT_EQ(keysBelow, 1);
}

TEST_F(ParentalGateTest, TouchesBesideTheButtonsReachNothingBelow) {
    open();
    for (engine::Vec2 p : {engine::Vec2{568, 320}, engine::Vec2{60, 60}, engine::Vec2{1100, 600}}) tap(p);
    drag({100, 100}, {568, 320}, 10);
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_NE(gate(), nullptr);
    tapNode("cancel");
    tap({568, 320});
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(ParentalGateTest, GuardRunsAtOnceOnlyInAnUngatedBuild) {
    int runs = 0;
    ParentalGate::guard([&] { ++runs; });
    frame();
    if (ParentalGate::inThisBuild()) {
        EXPECT_EQ(runs, 0);
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(gate()->localZOrder(), ParentalGate::kLocalZ);
        hold(180);
        EXPECT_EQ(runs, 1);
    } else {
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(gate(), nullptr);
    }
}
