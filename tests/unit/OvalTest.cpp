// The oval drawing action: where the pen is at a given fraction, the two near-2*pi turn
// constants, and the outline (or arc) it leaves in the draw node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/DrawNode.h"
#include "game/lessons/MoveOvalBy.h"
#include "support/EngineFixture.h"
#include "support/PenChecks.h"

using engine::DrawNode;
using engine::Node;
using engine::RefPtr;
using engine::Segment;
using engine::Vec2;

namespace {

constexpr float kTol = 2e-3f;

OvalConfig oval(Vec2 centre, float rx, float ry, bool direction = true) {
    OvalConfig c;
    c.centre = centre;
    c.radiusX = rx;
    c.radiusY = ry;
    c.direction = direction;
    return c;
}

class OvalTest : public dltest::EngineFixture {
protected:
    // The base fixture is built before this member, so the engine's services are in place when the
    // draw node is created.
    OvalTest() : draw(DrawNode::create()) {}

    // Runs a turn on a new pen from `from`, for the start frame plus `seconds`.
    Node* runTurn(float duration, const OvalConfig& config, float phase, float seconds, Vec2 from = {0, 0}) {
        // The drawing, pen size and phase are set before the action is run, because the first
        // frame already draws.
        Node* n = addRunningNode();
        n->setPosition(from);
        MoveOvalBy* turn = MoveOvalBy::create(duration, config);
        turn->setDraw(draw.get());
        turn->setS_Size(4.0f);
        turn->angleConversion(phase);
        n->runAction(turn);
        // The start frame puts the pen at fraction 0 and draws a dot there; the seconds count from
        // then on. At 60 frames a second a two-second turn thus leaves 1 + 120 segments.
        frame();
        advance(seconds);
        return n;
    }

    // Never added to the scene, so this reference is what keeps it alive when the pool drains; the
    // action writes to it directly.
    RefPtr<DrawNode> draw;
};

void expectAt(Vec2 actual, Vec2 expected, const char* what) { dltest::expectPointNear(actual, expected, kTol, what); }

}  // namespace

TEST_F(OvalTest, CircleTurnsClockwiseFromTheRightAndCloses) {
    Node* n = addRunningNode();
    n->setPosition({0, 0});
    // Driven by hand, without the action manager, so the test holds the reference and can pass
    // exact fractions.
    RefPtr<MoveOvalBy> turn(MoveOvalBy::create(2.0f, oval({100, 100}, 50, 50)));
    turn->setDraw(draw.get());
    turn->startWithTarget(n);
    EXPECT_EQ(n->position(), Vec2(0, 0));  // starting does not move the pen
    // With y pointing up, going from the right (150, 100) to the bottom (100, 50) in the first
    // quarter is clockwise.
    const struct {
        float t;
        Vec2 expected;
    } cases[] = {{0.0f, {150, 100}}, {0.25f, {100, 50}}, {0.5f, {50, 100}}, {0.75f, {100, 150}}, {1.0f, {150, 100}}};
    for (const auto& c : cases) {
        turn->update(c.t);
        expectAt(n->position(), c.expected, "pen on the circle");
    }
    // The first step drew only a dot where the pen landed, not the jump from (0, 0).
    expectAt(draw->segments().front().from, {150, 100}, "first dot");
    expectAt(draw->segments().front().to, {150, 100}, "first dot");
}

TEST_F(OvalTest, FullTurnDrawsOneClosedCircle) {
    // The pen begins far from the circle, which shows that the path depends on the configured
    // centre and not on where the pen was.
    Node* n = runTurn(2.0f, oval({100, 100}, 50, 50), 0.0f, 2.0f, {400, 400});
    const auto& s = draw->segments();
    ASSERT_EQ(s.size(), 121u);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].to.distance({100, 100}), 50.0f, kTol) << i;
        EXPECT_EQ(s[i].radius, 4.0f);
        // Each segment must begin where the last one ended, or the outline would have gaps.
        if (i > 0) expectAt(s[i].from, s[i - 1].to, "continuous");
    }
    expectAt(s.back().to, {150, 100}, "closed");
    expectAt(n->position(), {150, 100}, "pen back at the start");
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(OvalTest, PhaseAQuarterStartsAtTheTopAndMovesRight) {
    Node* n = addRunningNode();
    RefPtr<MoveOvalBy> turn(MoveOvalBy::create(2.0f, oval({100, 100}, 50, 50)));
    turn->angleConversion(0.25f);
    EXPECT_EQ(turn->phase(), 0.25f);
    turn->startWithTarget(n);
    // A quarter as the parameter makes the cosine 0 and the sine 1: straight above the centre by
    // the radius.
    turn->update(0.0f);
    expectAt(n->position(), {100, 150}, "top");
    // A small step is enough to tell the sense of turning: right and down from the top is
    // clockwise.
    turn->update(0.05f);
    EXPECT_GT(n->position().x, 100.0f);
    EXPECT_LT(n->position().y, 150.0f);
}

TEST_F(OvalTest, StoppedHalfwayLeavesTheLowerHalfDrawnClockwise) {
    Node* n = runTurn(2.0f, oval({100, 100}, 50, 50), 0.0f, 1.0f);
    n->stopAllActions();
    const auto& s = draw->segments();
    ASSERT_EQ(s.size(), 61u);
    // Clockwise from the right passes through the bottom first, so nothing may rise above the
    // centre's height.
    for (const Segment& seg : s) EXPECT_LE(seg.to.y, 100.0f + kTol);
    expectAt(s.back().to, {50, 100}, "half a turn from the right");
    // Lets time run on after the stop, to show that the count stays as it was.
    frames(10);
    EXPECT_EQ(draw->segmentCount(), 61u);  // nothing more is drawn
}

TEST_F(OvalTest, OvalIsTwiceAsWideAsHigh) {
    runTurn(1.0f, oval({0, 0}, 80, 40), 0.0f, 1.0f);
    // Starting values beyond any point of the oval, so the first segment replaces them all.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Segment& seg : draw->segments()) {
        minX = std::min(minX, seg.to.x);
        maxX = std::max(maxX, seg.to.x);
        minY = std::min(minY, seg.to.y);
        maxY = std::max(maxY, seg.to.y);
    }
    // The slack allows for frames that do not land on the very ends: at 60 steps a turn, missing
    // one by half a step, 3 degrees, costs about 80 * (1 - cos 3) = 0.11.
    EXPECT_NEAR(maxX - minX, 160.0f, 0.5f);
    EXPECT_NEAR(maxY - minY, 80.0f, 0.5f);
}

TEST_F(OvalTest, OffsetsUseTheTwoTurnConstantsAndTheMirroredParameter) {
    const float r = 1.0e6f;  // large enough to see the constants' last digit
    RefPtr<MoveOvalBy> clockwise(MoveOvalBy::create(1.0f, oval({0, 0}, r, r, true)));
    RefPtr<MoveOvalBy> mirrored(MoveOvalBy::create(1.0f, oval({0, 0}, r, r, false)));
    // Negative values are included because a clockwise turn runs the parameter downwards, below 0
    // when the phase is 0.
    for (float u : {-0.75f, -0.3f, 0.0f, 0.25f, 1.0f}) {
        const double d = static_cast<double>(r);
        // Compared exactly: the product is worked out in double and rounded to float once.
        // Computing in float, or using one constant for both axes, could change the last digit.
        EXPECT_EQ(clockwise->getPositionXAtOval(u), static_cast<float>(d * std::cos(6.2831853 * u))) << u;
        EXPECT_EQ(clockwise->getPositionYAtOval(u), static_cast<float>(d * std::sin(6.2831852 * u))) << u;
        // Subtracted in float, before widening to double, so that the rounding matches to the last
        // bit.
        const float m = 1.0f - u;
        EXPECT_EQ(mirrored->getPositionXAtOval(u), static_cast<float>(d * std::cos(6.2831853 * m))) << u;
        EXPECT_EQ(mirrored->getPositionYAtOval(u), static_cast<float>(d * std::sin(6.2831852 * m))) << u;
    }
    // A whole turn misses the start by the constants' shortfall from 2*pi, not by 0.
    EXPECT_NEAR(clockwise->getPositionYAtOval(1.0f), -0.1072f, 1e-3f);
}

TEST_F(OvalTest, MirroredDirectionTurnsAnticlockwiseFromTheMirroredStart) {
    Node* n = addRunningNode();
    RefPtr<MoveOvalBy> turn(MoveOvalBy::create(1.0f, oval({0, 0}, 50, 50, false)));
    turn->angleConversion(0.25f);
    turn->startWithTarget(n);
    turn->update(0.0f);
    // The phase 0.25 is mirrored to 1 - 0.25 = 0.75, where the sine is -1. A quarter turn later
    // the parameter is 1, which is the point on the right.
    expectAt(n->position(), {0, -50}, "mirrored start: the bottom");
    turn->update(0.25f);
    expectAt(n->position(), {50, 0}, "anticlockwise to the right");
}

TEST_F(OvalTest, CopyAndReverseKeepTheOvalButNotTheDrawing) {
    RefPtr<MoveOvalBy> turn(MoveOvalBy::create(2.0f, oval({10, 20}, 30, 40, true)));
    turn->setDraw(draw.get());
    turn->setS_Size(5.0f);
    turn->angleConversion(0.5f);
    RefPtr<MoveOvalBy> copy(turn->clone());
    RefPtr<MoveOvalBy> back(turn->reverse());
    // Phase, draw node and pen size were all set on the source, yet both results have them at
    // their defaults: whoever runs a copy has to set them again.
    for (MoveOvalBy* a : {copy.get(), back.get()}) {
        EXPECT_EQ(a->duration(), 2.0f);
        EXPECT_EQ(a->config().centre, Vec2(10, 20));
        EXPECT_EQ(a->config().radiusX, 30.0f);
        EXPECT_EQ(a->config().radiusY, 40.0f);
        EXPECT_EQ(a->phase(), 0.0f);
        EXPECT_EQ(a->getDraw(), nullptr);
        EXPECT_EQ(a->getS_Size(), 0.0f);
    }
    EXPECT_TRUE(copy->config().direction);
    // Reversing keeps the centre, radii and duration and flips just the direction.
    EXPECT_FALSE(back->config().direction);
    // A copy without a draw node moves the pen and draws nothing.
    Node* n = addRunningNode();
    n->runAction(copy.get());
    frame();
    advance(2.0f);
    // The centre's x of 10 plus the radius of 30: phase 0. Had the source's phase of 0.5 been
    // copied, the pen would end on the left, at (-20, 20).
    expectAt(n->position(), {40, 20}, "back at the start");
    EXPECT_EQ(draw->segmentCount(), 0u);
}
