/*
 * Checks when timers fire by driving the engine by hand: a test hangs callbacks on a node in a
 * running scene, plays frames of 1/60 s and compares counters. Time moves on through frame(),
 * frames() and advance(), so the expected counts follow from frame arithmetic. The callbacks
 * capture the test's locals by reference, so they must not run once the test body has ended. A
 * string key names each timer of a node, and scheduling, unscheduling and isScheduled() meet
 * through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/timing/Scheduler.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SchedulerTest : public dltest::EngineFixture {};

}  // namespace

TEST_F(SchedulerTest, OnceFiresOnceAtItsDelay) {
    Node* n = addRunningNode();
    int nextFrame = 0, later = 0;
    n->scheduleOnce([&](float) { ++nextFrame; }, 0.0f, "now");
    n->scheduleOnce([&](float) { ++later; }, 0.5f, "later");
    frame();
    EXPECT_EQ(nextFrame, 1);
    frames(28);  // 29 frames: just short of 0.5 s
    EXPECT_EQ(later, 0);
    frame();
    EXPECT_EQ(later, 1);
    advance(2.0f);
    EXPECT_EQ(nextFrame, 1);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(n->isScheduled("now"));
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, IntervalRepeatCounts) {
    struct Case {
        unsigned repeat;
        float delay;
        int expectedCalls;
        float firstCallAt;
    };
    // repeat N makes N + 1 calls; without a delay the first comes after one interval.
    const Case cases[] = {{0, 0.0f, 1, 0.25f}, {3, 0.0f, 4, 0.25f}, {3, 1.0f, 4, 1.0f}};
    // 0.25 s is 15 frames. With repeat 3 and a delay of 1 s the calls come at frames 60, 75, 90
    // and 105; the 300 frames played leave room for a surplus call to show up.
    for (const Case& c : cases) {
        Node* n = addRunningNode();
        std::vector<int> callFrames;
        int frameNo = 0;
        n->schedule([&](float) { callFrames.push_back(frameNo); }, 0.25f, c.repeat, c.delay, "t");
        for (frameNo = 1; frameNo <= 300; ++frameNo) frame();
        ASSERT_EQ(static_cast<int>(callFrames.size()), c.expectedCalls) << "repeat " << c.repeat;
        EXPECT_EQ(callFrames.front(), static_cast<int>(std::lround(c.firstCallAt * 60)));
        for (std::size_t i = 1; i < callFrames.size(); ++i) EXPECT_EQ(callFrames[i] - callFrames[i - 1], 15);
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, ForeverTimerDoesNotDriftAndCatchesUpOnLongFrames) {
    Node* n = addRunningNode();
    int calls = 0;
    // 0.096 s is 5.76 frames. A timer that restarted from zero at each call would fire every 6
    // frames, 1000 times in 100 s; reaching 1041 needs the remainder carried over.
    n->schedule([&](float) { ++calls; }, 0.096f, "burst");
    frames(6000);  // 100 s: 1041.67 intervals
    EXPECT_EQ(calls, 1041);
    frame(0.5f);  // a long frame makes every call it owes
    // 100.5 s hold 1046.9 intervals, so five calls fall into this one frame.
    EXPECT_EQ(calls, 1046);
}

TEST_F(SchedulerTest, UnscheduleStopsTimersAlsoFromInsideCallbacks) {
    Node* n = addRunningNode();
    int a = 0, b = 0, self = 0;
    bool killB = false;
    n->schedule([&](float) {
        ++a;
        if (killB) n->unschedule("b");
    }, 0.0f, "a");
    n->schedule([&](float) { ++b; }, 0.0f, "b");
    // 0.1 s is 6 frames, so the fourth call, in which the timer removes itself while it runs,
    // comes at frame 24, within the advance(1.0f) below.
    n->schedule([&](float) {
        if (++self == 4) n->unschedule("self");
    }, 0.1f, "self");
    frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // "a" removes "b" during the update, before "b" is reached: b is not called again.
    killB = true;
    frame();
    EXPECT_EQ(b, 3);
    n->unschedule("a");
    frames(3);
    EXPECT_EQ(a, 4);
    advance(1.0f);
    EXPECT_EQ(self, 4);
    EXPECT_FALSE(n->isScheduled("self"));
    n->schedule([&](float) {}, 1.0f, "x");
    n->unscheduleAll();
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, TimersScheduledDuringUpdateStartNextFrame) {
    Node* n = addRunningNode();
    int inner = 0;
    // A zero delay means the next update, not the current one; otherwise a callback that keeps
    // scheduling itself without delay could hold one update for ever.
    n->scheduleOnce([&](float) { n->scheduleOnce([&](float) { ++inner; }, 0.0f, "inner"); }, 0.0f, "outer");
    frame();
    EXPECT_EQ(inner, 0);
    frame();
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, SchedulingAKeyAgainReplacesIt) {
    Node* n = addRunningNode();
    int first = 0, second = 0;
    n->schedule([&](float) { ++first; }, 0.1f, "k");
    n->schedule([&](float) { ++second; }, 0.5f, "k");
    advance(1.0f);
    EXPECT_EQ(first, 0);
    // Calls at 0.5 s and 1 s. The replaced 0.1 s timer would have made about ten by now.
    EXPECT_EQ(second, 2);
    EXPECT_EQ(scheduler.timerCount(), 1u);
}

TEST_F(SchedulerTest, TimersWaitWhileTargetIsNotRunningOrPaused) {
    Node* detached = Node::create();
    // No parent holds the node yet, so this reference keeps it alive while frames are played.
    RefPtr<Node> keep(detached);
    int calls = 0;
    detached->scheduleOnce([&](float) { ++calls; }, 0.5f, "k");
    advance(1.0f);
    EXPECT_EQ(calls, 0);  // set up before the node entered a scene: waits
    root->addChild(detached);
    detached->pause();
    advance(1.0f);
    EXPECT_EQ(calls, 0);
    detached->resume();
    advance(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, DestroyedTargetDropsItsTimersAndMayRemoveItselfInACallback) {
    Node* n = addRunningNode();
    int calls = 0;
    n->schedule([&](float) {
        ++calls;
        n->removeFromParent();  // the last reference goes; the scheduler keeps it alive until the call ends
    }, 0.0f, "k");
    frame();  // the pool drains after the frame; n is gone
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler.timerCount(), 0u);
    frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, GlobalTimersRunWithoutATarget) {
    int calls = 0;
    // Repeat 1 makes two calls, at 0.5 s and 1 s. The callback is given 0.5 s, not the 1/60 s of
    // the frame that makes the call.
    scheduler.schedule(nullptr, "global", [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.5f);
        ++calls;
    }, 0.5f, 1);
    advance(3.0f);
    EXPECT_EQ(calls, 2);
}
