// What each kind of action does to its node.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Tolerance for values reached by float arithmetic; end values that must be hit exactly use
// EXPECT_EQ instead.
constexpr float kTol = 1e-3f;

class ActionKindsTest : public dltest::EngineFixture {
protected:
    // Runs the action on a new running node and plays the start frame plus `seconds`.
    Node* runFor(Action* action, float seconds, Vec2 start = {}) {
        Node* n = addRunningNode();
        n->setPosition(start);
        n->runAction(action);
        // An action's first step only starts it, at time zero, so this frame keeps the later
        // advance equal to the action's own elapsed time.
        frame();
        advance(seconds);
        return n;
    }
};

}  // namespace

TEST_F(ActionKindsTest, SineEaseInOutIsHalfWayAtTheMiddleAndSlowAtTheEnds) {
    EXPECT_EQ(SineEaseInOut::ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SineEaseInOut::ease(0.5f), 0.5f);
    EXPECT_EQ(SineEaseInOut::ease(1.0f), 1.0f);
    // The inner move lasts 2 s, so 0.5 s is a quarter of the way. Eased, that is (1 - cos 45°) /
    // 2, about 0.146, which puts x near 14.6 rather than 25.
    Node* n = runFor(SineEaseInOut::create(MoveByOffset::create(2.0f, {100, 0})), 0.5f);
    EXPECT_NEAR(n->position().x, 100.0f * (1.0f - std::cos(std::numbers::pi_v<float> / 4)) / 2, kTol);
    advance(0.5f);
    EXPECT_NEAR(n->position().x, 50.0f, kTol);
    advance(1.0f);
    EXPECT_EQ(n->position().x, 100.0f);
}

TEST_F(ActionKindsTest, JumpsPeakAtTheirHeightAboveTheLine) {
    struct Case {
        int jumps;
        float at, expectedX, expectedY;
    };
    // From (0, 0) by (100, 20), height 50, over 1 s.
    const Case cases[] = {{1, 0.5f, 50, 60}, {1, 0.25f, 25, 42.5f}, {2, 0.25f, 25, 55}, {2, 0.5f, 50, 10}, {1, 1.0f, 100, 20}};
    // The height is the straight line's plus a parabola for the current jump. One jump at 0.25 s
    // gives 5 + 50 * 4 * 0.25 * 0.75 = 42.5. With two jumps, 0.25 s is the first peak, 5 + 50 =
    // 55, and 0.5 s is the landing between them, back on the line at 10.
    for (const Case& c : cases) {
        Node* n = runFor(JumpByOffset::create(1.0f, {100, 20}, 50, c.jumps), c.at);
        EXPECT_NEAR(n->position().x, c.expectedX, kTol) << c.jumps << " jumps at " << c.at;
        EXPECT_NEAR(n->position().y, c.expectedY, kTol) << c.jumps << " jumps at " << c.at;
    }
    // Start and target are both at y 10, so the peak is 10 + 30.
    Node* to = runFor(JumpToPoint::create(1.0f, {10, 10}, 30, 1), 0.5f, {-10, 10});
    EXPECT_NEAR(to->position().y, 40.0f, kTol);
}

TEST_F(ActionKindsTest, BlinkTogglesVisibilityAndRestoresIt) {
    std::vector<bool> seen;
    // Two blinks in 1 s, sampled at 0.1, 0.3, 0.6 and 0.8 s.
    Node* m = addRunningNode();
    m->runAction(BlinkVisibility::create(1.0f, 2));
    frame();
    int played = 0;
    // Targets are frame counts after the start frame, at 60 a second. Each blink takes 30 frames,
    // hidden for the first 15 and shown for the rest: 6 and 36 fall in hidden halves, 18 and 48 in
    // shown ones.
    for (int target : {6, 18, 36, 48}) {
        frames(target - played);
        played = target;
        seen.push_back(m->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    frames(60 - played);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->numberOfRunningActions(), 0u);

    // Stopped while hidden: visible again. A hidden node stays hidden after its blink.
    m->runAction(BlinkVisibility::create(1.0f, 2));
    // One start frame and six more reach 0.1 s, inside the first hidden stretch.
    frames(7);
    EXPECT_FALSE(m->isVisible());
    m->stopAllActions();
    EXPECT_TRUE(m->isVisible());
    m->setVisible(false);
    // The blink has to put back the visibility it found, not simply end with the node shown.
    m->runAction(BlinkVisibility::create(0.2f, 1));
    advance(0.5f);
    EXPECT_FALSE(m->isVisible());
}

// A move adds its progress to wherever the node is now. If it wrote positions computed from its
// start alone, the shift made half-way would be lost at the next step and y would return to 0. The
// price is that the pen ends at (100, 10), not at the target given.
TEST_F(ActionKindsTest, MoveToCarriesAnOutsideShift) {
    Node* pen = addRunningNode();
    pen->runAction(MoveToPoint::create(1.0f, {100, 0}));
    frame();
    advance(0.5f);
    EXPECT_NEAR(pen->position().x, 50.0f, kTol);
    pen->setPosition(pen->position() + Vec2{0, 10});  // something else moves the pen
    advance(0.25f);
    EXPECT_NEAR(pen->position().x, 75.0f, kTol);
    EXPECT_NEAR(pen->position().y, 10.0f, kTol);
    advance(0.25f);
    EXPECT_EQ(pen->numberOfRunningActions(), 0u);
    EXPECT_NEAR(pen->position().x, 100.0f, kTol);
    EXPECT_NEAR(pen->position().y, 10.0f, kTol);
}

// Each move must contribute only its own part; if either set the whole position, it would wipe out
// the other's axis.
TEST_F(ActionKindsTest, TwoMovesAtOnceAddUp) {
    Node* n = addRunningNode();
    n->runAction(MoveByOffset::create(1.0f, {100, 0}));
    n->runAction(MoveByOffset::create(1.0f, {0, 40}));
    frame();
    advance(1.0f);
    EXPECT_NEAR(n->position().x, 100.0f, kTol);
    EXPECT_NEAR(n->position().y, 40.0f, kTol);
}

TEST_F(ActionKindsTest, RotationsAndScalesReachTheirTargetsAndReverse) {
    Node* spin = runFor(RotateToAngle::create(1.5f, 1500), 0.75f);
    EXPECT_NEAR(spin->rotation(), 750.0f, 0.01f);  // the angle as given, no shorter way round
    advance(0.75f);
    EXPECT_EQ(spin->rotation(), 1500.0f);

    // The factor multiplies the scale the node has at the start: 2.0 * 1.2 = 2.4, and the reverse
    // divides it out again.
    auto* pulse = ScaleByFactor::create(0.8f, 1.2f);
    Node* button = addRunningNode();
    button->setScale(2.0f);
    button->runAction(RepeatEndlessly::create(InSequence::create(pulse, pulse->reverse())));
    frame();
    advance(0.8f);
    EXPECT_NEAR(button->scale(), 2.4f, kTol);
    advance(0.8f);
    EXPECT_NEAR(button->scale(), 2.0f, kTol);

    Node* s = runFor(ScaleToFactor::create(1.0f, 0.5f, 3.0f), 1.0f);
    EXPECT_EQ(s->scaleX(), 0.5f);
    EXPECT_EQ(s->scaleY(), 3.0f);

    // The finished pen's rocking: up and turn, then back down and turn back at once.
    Node* pen = addRunningNode();
    // A cycle has three parts of 1 s each. At 1.5 s the rise is complete and the turn half done,
    // hence y 50 and -45 degrees.
    pen->runAction(RepeatEndlessly::create(InSequence::create(
        MoveByOffset::create(1, {0, 50}), RotateByAngle::create(1, -90),
        InParallel::create(MoveByOffset::create(1, {0, -50}), RotateByAngle::create(1, 90)))));
    frame();
    advance(1.5f);
    EXPECT_NEAR(pen->position().y, 50.0f, kTol);
    EXPECT_NEAR(pen->rotation(), -45.0f, kTol);
    // The total is now 33 s, the end of a whole cycle, so an error left by any single cycle would
    // add up and show here.
    advance(1.5f + 30.0f);  // 11 cycles
    EXPECT_NEAR(pen->position().y, 0.0f, kTol);
    EXPECT_NEAR(pen->rotation(), 0.0f, kTol);
}

TEST_F(ActionKindsTest, ReversesUndoTheirActionAndMissingOnesAreNull) {
    // The sequence and its reverse take 1.5 s each. Starting at (7, 7) rather than the origin
    // shows that the node returns to its own start and not to zero.
    auto* seq = InSequence::create(MoveByOffset::create(0.5f, {10, 20}), RotateByAngle::create(0.5f, 30),
                                   JumpByOffset::create(0.5f, {5, 0}, 10, 2));
    Node* n = runFor(InSequence::create(seq, seq->reverse()), 3.0f, {7, 7});
    EXPECT_NEAR(n->position().x, 7.0f, kTol);
    EXPECT_NEAR(n->position().y, 7.0f, kTol);
    EXPECT_NEAR(n->rotation(), 0.0f, kTol);

    ScopedLogCapture log;
    // These have nothing to undo with: a move to a point does not say where it began, a sequence
    // fails if one of its parts cannot be reversed, and a scale by 0 has no inverse factor.
    EXPECT_EQ(MoveToPoint::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(InSequence::create(Wait::create(1), RotateToAngle::create(1, 5))->reverse(), nullptr);
    EXPECT_EQ(ScaleByFactor::create(1, 0)->reverse(), nullptr);
    EXPECT_TRUE(log.contains("no reverse"));
}

TEST_F(ActionKindsTest, CardinalSplinePassesThroughItsControlPoints) {
    const std::vector<Vec2> arch = {{0, 0}, {100, 100}, {200, 0}};
    // Three points make two equal spans of 1 s, so the node stands on the middle point at 1 s.
    Node* n = runFor(CardinalSplineMove::create(2.0f, arch, 0.0f), 1.0f);
    EXPECT_NEAR(n->position().x, 100.0f, kTol);
    EXPECT_NEAR(n->position().y, 100.0f, kTol);
    advance(1.0f);
    EXPECT_EQ(n->position(), Vec2(200, 0));

    // Two points: a straight line, half-way at half time.
    Node* line = runFor(CardinalSplineMove::create(1.0f, {{0, 0}, {100, 50}}, 0.0f), 0.5f);
    EXPECT_NEAR(line->position().x, 50.0f, kTol);
    EXPECT_NEAR(line->position().y, 25.0f, kTol);

    // One point holds the node there; no point at all is refused.
    Node* still = runFor(CardinalSplineMove::create(1.0f, {{30, 40}}, 0.0f), 0.5f);
    EXPECT_EQ(still->position(), Vec2(30, 40));
    ScopedLogCapture log;
    EXPECT_EQ(CardinalSplineMove::create(1.0f, {}, 0.0f), nullptr);
}

// The spline keeps the same rule as a plain move: a shift from outside stays added to the path up
// to its end.
TEST_F(ActionKindsTest, CardinalSplineCarriesAnOutsideShift) {
    Node* n = runFor(CardinalSplineMove::create(1.0f, {{0, 0}, {100, 0}}, 0.0f), 0.5f);
    n->setPosition(n->position() + Vec2{0, 10});
    advance(0.25f);
    EXPECT_NEAR(n->position().y, 10.0f, kTol);
    advance(0.25f);
    EXPECT_NEAR(n->position().x, 100.0f, kTol);
    EXPECT_NEAR(n->position().y, 10.0f, kTol);
    // The reverse visits the same points in the opposite order, so the old last point comes first.
    auto* back = CardinalSplineMove::create(1.0f, {{0, 0}, {100, 0}}, 0.0f)->reverse();
    EXPECT_EQ(back->controlPoints().front(), Vec2(100, 0));
}

TEST_F(ActionKindsTest, OrbitTurnFlattensAlongItsAzimuth) {
    // The paper scraps' orbit: polar angle 45 -> 225 degrees, azimuth 90 (tilting about x).
    auto* orbit = OrbitTurn::create(0.6f, 10, 0, 45, 180, 90, 0);
    Node* n = addRunningNode();
    n->setScale(0.6f);
    n->runAction(orbit);
    frame();
    // With azimuth 90 the y scale is the node's own 0.6 times the cosine of the polar angle,
    // already at the start frame, while x keeps its scale.
    const float c45 = std::cos(std::numbers::pi_v<float> / 4);
    EXPECT_NEAR(n->scaleX(), 0.6f, kTol);
    EXPECT_NEAR(n->scaleY(), 0.6f * c45, kTol);
    // A quarter of the 0.6 s turns a quarter of the 180 degrees: 45 + 45 = 90, whose cosine is 0.
    advance(0.15f);  // polar angle 90: edge-on
    EXPECT_NEAR(n->scaleY(), 0.0f, kTol);
    advance(0.45f);  // 225: seen from behind, mirrored
    EXPECT_NEAR(n->scaleY(), -0.6f * c45, kTol);
    EXPECT_NEAR(n->scaleX(), 0.6f, kTol);

    // With azimuth 0 the flattening is along x instead: the turn ends at 60 degrees, and cos 60° =
    // 0.5.
    Node* side = runFor(OrbitTurn::create(1.0f, 1, 0, 0, 60, 0, 0), 1.0f);
    EXPECT_NEAR(side->scaleX(), 0.5f, kTol);
    EXPECT_NEAR(side->scaleY(), 1.0f, kTol);
}

TEST_F(ActionKindsTest, InstantActionsActAtTheirPoint) {
    Node* n = addRunningNode();
    n->setVisible(false);
    std::vector<std::string> order;
    // The first two actions take no time, so both are done in the start frame. The two callbacks
    // fall due together when the wait ends and must run in their listed order. The reverse of
    // hiding is showing, so the node ends visible.
    n->runAction(InSequence::create(SetVisibility::create(true), PlaceAt::create({5, 6}), Wait::create(0.5f),
                                    RunCallback::create([&] { order.push_back("a"); }),
                                    RunCallback::create([&] { order.push_back("b"); }),
                                    SetVisibility::create(false)->reverse()));
    frame();
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->position(), Vec2(5, 6));
    EXPECT_TRUE(order.empty());
    advance(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionKindsTest, TaggedActionsCanBeFoundAndStopped) {
    Node* n = addRunningNode();
    Action* cut = n->runAction(Wait::create(5));
    // The tag can be set after the action was handed to the node, because runAction returns the
    // action itself.
    cut->setTag(7);
    n->runAction(MoveByOffset::create(1, {10, 0}));
    EXPECT_EQ(n->getActionByTag(7), cut);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    // Stopping by tag leaves the untagged move running.
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}
