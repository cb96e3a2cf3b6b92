// The straight and spline drawing moves: where the pen is at a given fraction, and the
// line of segments they leave in the draw node; and the pen all three drawing actions share.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/DrawNode.h"
#include "game/lessons/MoveOvalBy.h"
#include "game/lessons/MyCardinalSplineTo.h"
#include "game/lessons/MyMovePoints.h"
#include "support/EngineFixture.h"
#include "support/PenChecks.h"

using engine::Color4F;
using engine::DrawNode;
using engine::Node;
using engine::RefPtr;
using engine::Segment;
using engine::Vec2;

namespace {

// Moves a node that stands for the pen with the drawing actions, then compares its position and
// the segments left in the fixture's DrawNode. Some tests hand the action to runAction and play
// frames. Others call startWithTarget and then update with chosen fractions, holding the action in
// a RefPtr because no action manager keeps it. With a draw node set, each step adds one segment,
// and the step at fraction 0 adds a dot, so segment counts equal step counts.
constexpr float kTol = 1e-3f;
const Color4F kGreen{0.0f, 1.0f, 0.0f, 1.0f};

class DrawingActionTest : public dltest::EngineFixture {
protected:
    DrawingActionTest() : draw(DrawNode::create()) {}

    // The place is set before an action starts, because a straight move draws from where the pen
    // stands, while a spline jumps to its first control point.
    Node* pen(Vec2 at) {
        Node* n = addRunningNode();
        n->setPosition(at);
        return n;
    }
    // Every segment starts where the one before it ended.
    static void expectContinuous(const std::vector<Segment>& segments) {
        // Starting at 1 gives each segment a predecessor; a list of none or one passes with
        // nothing to compare.
        for (std::size_t i = 1; i < segments.size(); ++i) {
            EXPECT_NEAR(segments[i].from.x, segments[i - 1].to.x, kTol) << "segment " << i;
            EXPECT_NEAR(segments[i].from.y, segments[i - 1].to.y, kTol) << "segment " << i;
        }
    }

    // Held by reference here, as the tests never add it to a scene. Each test gets its own fixture
    // object, so the segment list starts empty.
    RefPtr<DrawNode> draw;
};

void expectAt(Vec2 actual, Vec2 expected, const char* what) { dltest::expectPointNear(actual, expected, kTol, what); }

}  // namespace

TEST_F(DrawingActionTest, StraightMoveLeavesOneContinuousLineAndEndsOnTheTarget) {
    Node* n = pen({0, 0});
    MyMovePoints* move = MyMovePoints::create(1.0f, {100, 0}, draw.get());
    ASSERT_NE(move, nullptr);
    move->setC_color4f(kGreen);
    move->setS_Size(7.0f);
    n->runAction(move);
    frame();       // the start instant
    advance(1.0f);  // 60 more frames

    const auto& s = draw->segments();
    // One step at fraction 0 plus 60 steps of 1/60 s make 61, each later one covering about 100 /
    // 60 = 1.67 points.
    ASSERT_EQ(s.size(), 61u);  // one per step
    expectAt(s.front().from, {0, 0}, "first segment is a dot at the start");
    expectAt(s.front().to, {0, 0}, "first segment is a dot at the start");
    expectAt(s.back().to, {100, 0}, "the line ends on the target");
    expectContinuous(s);
    for (const Segment& seg : s) {
        EXPECT_EQ(seg.radius, 7.0f);
        EXPECT_EQ(seg.color.g, 1.0f);
        EXPECT_EQ(seg.from.y, 0.0f);
        EXPECT_GE(seg.to.x, seg.from.x);
    }
    EXPECT_EQ(n->position(), Vec2(100, 0));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

// A move that set its position only from start and target would undo the lift and end at y = 0.
// Ending at (100, 10) shows that the shift is kept while x still reaches its target.
TEST_F(DrawingActionTest, StraightMoveCarriesAShiftMadeByAnotherAction) {
    Node* n = pen({0, 0});
    MyMovePoints* move = MyMovePoints::create(1.0f, {100, 0}, draw.get());
    move->setS_Size(2.0f);
    n->runAction(move);
    // Halfway through, something else lifts the pen by 10 points.
    n->runAction(engine::InSequence::create(engine::Wait::create(0.5f), engine::MoveByOffset::create(0.0f, {0, 10})));
    frame();
    advance(1.0f);

    EXPECT_NEAR(n->position().x, 100.0f, kTol);
    EXPECT_NEAR(n->position().y, 10.0f, kTol);
    const auto& s = draw->segments();
    expectContinuous(s);  // the line joins the shifted part, it does not jump back
    // The segment that climbs from 0 to 10 has only one end at 10, so it is not counted. Of 61
    // segments about 30 come after the half-second wait, and the bounds leave room for the exact
    // frame on which the lift lands.
    std::size_t lifted = 0;
    for (const Segment& seg : s)
        if (seg.from.y == 10.0f && seg.to.y == 10.0f) ++lifted;
    // About half of the line runs 10 points higher (one segment makes the step).
    EXPECT_GE(lifted, 28u);
    EXPECT_LE(lifted, 31u);
    EXPECT_NEAR(s.back().to.y, 10.0f, kTol);
}

TEST_F(DrawingActionTest, SpriteSizeShiftsTheDrawnSegmentsButNotThePen) {
    Node* n = pen({10, 10});
    RefPtr<MyMovePoints> move(MyMovePoints::create(1.0f, {110, 10}, draw.get()));
    // Half of this size is taken off each drawn point: the start (10, 10) becomes (0, -10) and the
    // end (110, 10) becomes (100, -10).
    move->setspriteSize({20, 40});
    move->startWithTarget(n);
    move->update(0.0f);
    move->update(1.0f);
    ASSERT_EQ(draw->segmentCount(), 2u);
    expectAt(draw->segments()[1].from, {0, -10}, "shifted start");
    expectAt(draw->segments()[1].to, {100, -10}, "shifted end");
    expectAt(n->position(), {110, 10}, "the pen itself is not shifted");
}

// The three drawing actions keep their pen in one shared piece: each one's named
// accessors read back what was set, and its last step draws with that radius, colour
// and sprite shift; without a draw node a step only moves.
TEST_F(DrawingActionTest, EveryDrawingActionDrawsWithThePenItsAccessorsSet) {
    const Color4F kBlue{0.0f, 0.2f, 1.0f, 0.5f};
    // A generic lambda, so that each action is passed as its own class and that class's accessors
    // are the ones called.
    auto settle = [&](auto* action) {
        action->setS_Size(6.0f);
        action->setC_color4f(kBlue);
        action->setspriteSize({20, 40});
        EXPECT_EQ(action->getS_Size(), 6.0f);
        EXPECT_EQ(action->getC_color4f(), kBlue);
        EXPECT_EQ(action->getspriteSize(), engine::Size(20, 40));
    };
    OvalConfig oval;
    oval.centre = {10, 10};
    oval.radiusX = 50;
    oval.radiusY = 30;
    struct Case {
        const char* name;
        engine::FiniteTimeAction* action;
    };
    RefPtr<MyMovePoints> move(MyMovePoints::create(1.0f, {110, 10}, draw.get()));
    RefPtr<MyCardinalSplineTo> spline(MyCardinalSplineTo::create(1.0f, {{10, 10}, {110, 10}}, 0.0f));
    RefPtr<MoveOvalBy> turn(MoveOvalBy::create(1.0f, oval));
    settle(move.get());
    settle(spline.get());
    settle(turn.get());
    // The spline and the oval are created without a draw node, unlike the straight move, which
    // takes one in create.
    EXPECT_EQ(spline->getDraw(), nullptr);
    spline->setDraw(draw.get());
    turn->setDraw(draw.get());
    EXPECT_EQ(turn->getDraw(), draw.get());
    for (const Case& c : {Case{"straight", move.get()}, Case{"spline", spline.get()}, Case{"oval", turn.get()}}) {
        SCOPED_TRACE(c.name);
        // The three actions share one draw node; without this the second case would find four
        // segments instead of two.
        draw->clear();
        Node* n = pen({10, 10});
        c.action->startWithTarget(n);
        c.action->update(0.0f);
        c.action->update(1.0f);
        ASSERT_EQ(draw->segmentCount(), 2u);
        const Segment& last = draw->segments()[1];
        EXPECT_EQ(last.radius, 6.0f);
        EXPECT_EQ(last.color, kBlue);
        // Taken from where the pen really ended, so the same check serves all three paths. The
        // straight move ends at (110, 10) and its segment at (100, -10).
        const Vec2 shifted = n->position() - Vec2{10, 20};
        expectAt(last.to, shifted, "the segment ends half the sprite size behind the pen");
    }
    RefPtr<MyMovePoints> blind(MyMovePoints::create(1.0f, {50, 50}, nullptr));
    // Drops the oval's two segments, so that the zero count below speaks for this move alone.
    draw->clear();
    Node* n = pen({0, 0});
    blind->startWithTarget(n);
    blind->update(1.0f);
    expectAt(n->position(), {50, 50}, "it moves");
    EXPECT_EQ(draw->segmentCount(), 0u);
}

// Three points make two spans of equal time, so fraction 0.5 falls on the middle control point,
// and a curve of this kind passes through it.
TEST_F(DrawingActionTest, SplineThroughThreePointsPassesTheMiddleAtHalfTime) {
    Node* n = pen({0, 0});
    RefPtr<MyCardinalSplineTo> spline(MyCardinalSplineTo::create(3.0f, {{0, 0}, {100, 100}, {200, 0}}, 0.0f));
    ASSERT_NE(spline, nullptr);
    spline->setDraw(draw.get());
    spline->setS_Size(5.0f);
    spline->startWithTarget(n);
    const struct {
        float t;
        Vec2 expected;
    } cases[] = {{0.0f, {0, 0}}, {0.5f, {100, 100}}, {1.0f, {200, 0}}};
    for (const auto& c : cases) {
        spline->update(c.t);
        expectAt(n->position(), c.expected, "spline point");
    }
    // Catmull-Rom at a quarter: the curve bulges above the straight chord.
    spline->update(0.25f);
    // A quarter is the middle of the first span, where the chord is at y = 50. Catmull-Rom with
    // the first point repeated as its own neighbour gives 9 * 100 / 16 = 56.25.
    EXPECT_GT(n->position().y, 50.0f);
}

TEST_F(DrawingActionTest, SplineFirstStepIsADotWhereThePenLandsAndTheLineIsContinuous) {
    Node* n = pen({500, 500});  // far from the curve: the jump onto it is not drawn
    MyCardinalSplineTo* spline = MyCardinalSplineTo::create(1.0f, {{0, 0}, {100, 100}, {200, 0}}, 0.0f);
    spline->setDraw(draw.get());
    spline->setS_Size(3.0f);
    spline->setC_color4f(kGreen);
    n->runAction(spline);
    frame();
    advance(1.0f);
    const auto& s = draw->segments();
    ASSERT_EQ(s.size(), 61u);
    // Drawing from the pen's old place would put (500, 500) here.
    expectAt(s.front().from, {0, 0}, "dot at the first control point");
    expectAt(s.front().to, {0, 0}, "dot at the first control point");
    expectAt(s.back().to, {200, 0}, "ends on the last control point");
    expectContinuous(s);
    for (const Segment& seg : s) {
        EXPECT_EQ(seg.radius, 3.0f);
        EXPECT_EQ(seg.color.a, 1.0f);
    }
}

TEST_F(DrawingActionTest, SplineWithTwoPointsIsAStraightLine) {
    Node* n = pen({0, 0});
    MyCardinalSplineTo* spline = MyCardinalSplineTo::create(1.0f, {{0, 0}, {90, 30}}, 0.0f);
    spline->setDraw(draw.get());
    n->runAction(spline);
    frame();
    advance(1.0f);
    for (const Segment& seg : draw->segments()) {
        // The line from (0, 0) to (90, 30) rises one point for every three across, so x = 45 must
        // give y = 15.
        EXPECT_NEAR(seg.to.y, seg.to.x / 3.0f, kTol);
        EXPECT_GE(seg.to.x, seg.from.x - kTol);
    }
    expectAt(n->position(), {90, 30}, "end");
}

TEST_F(DrawingActionTest, SplineCarriesAShiftToEveryLaterPoint) {
    Node* n = pen({0, 0});
    RefPtr<MyCardinalSplineTo> spline(MyCardinalSplineTo::create(1.0f, {{0, 0}, {100, 0}, {200, 0}}, 0.0f));
    spline->setDraw(draw.get());
    spline->startWithTarget(n);
    spline->update(0.0f);
    spline->update(0.25f);
    n->setPosition(n->position() + Vec2(0, 10));  // something else lifts the pen
    // The pen is lifted once, so the height must stay at 10; adding the shift again at each step
    // would give 20 and then 30.
    for (float t : {0.5f, 0.75f, 1.0f}) {
        spline->update(t);
        EXPECT_NEAR(n->position().y, 10.0f, kTol) << "t = " << t;
    }
    EXPECT_NEAR(n->position().x, 200.0f, kTol);
    // From the shift on, the line runs from where the pen was put, 10 points higher.
    const auto& s = draw->segments();
    // One segment for each update: 0, 0.25, 0.5, 0.75 and 1. Index 2 is the first after the lift.
    // The lift itself is not drawn, so segment 1 ends at height 0 and segment 2 starts at 10,
    // which is why expectContinuous is not used here.
    ASSERT_EQ(s.size(), 5u);
    for (std::size_t i = 2; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].from.y, 10.0f, kTol) << i;
        EXPECT_NEAR(s[i].to.y, 10.0f, kTol) << i;
    }
}

TEST_F(DrawingActionTest, SplineWithOnePointHoldsThePenThere) {
    Node* n = pen({0, 0});
    // A single point leaves no span to move along, so every fraction has to give (40, 40), and the
    // jump from (0, 0) must not be drawn.
    MyCardinalSplineTo* spline = MyCardinalSplineTo::create(0.5f, {{40, 40}}, 0.0f);
    ASSERT_NE(spline, nullptr);
    spline->setDraw(draw.get());
    n->runAction(spline);
    frame();
    advance(0.5f);
    expectAt(n->position(), {40, 40}, "held");
    for (const Segment& seg : draw->segments()) expectAt(seg.to, {40, 40}, "only dots there");
    // One point is the fewest create accepts; an empty list gives null, so callers with a variable
    // list must check the result.
    EXPECT_EQ(MyCardinalSplineTo::create(1.0f, {}, 0.0f), nullptr);
}

TEST_F(DrawingActionTest, WithoutADrawNodeTheMovesOnlyMove) {
    Node* n = pen({0, 0});
    // The spline's first point is the straight move's target, so the pen does not jump between the
    // two.
    n->runAction(engine::InSequence::create(MyMovePoints::create(0.2f, {10, 0}, nullptr),
                                            MyCardinalSplineTo::create(0.2f, {{10, 0}, {20, 0}}, 0.0f)));
    frame();
    // The two moves take 0.4 s together; the rest lets the sequence finish whatever the frame
    // rounding.
    advance(0.5f);
    expectAt(n->position(), {20, 0}, "end");
    EXPECT_EQ(draw->segmentCount(), 0u);
}
