// The stroke sequencer of the demonstration, driven frame by frame over small stroke-data
// files (tests/fixtures/lessons/res/DrawDemo/classification1): what each stroke type
// draws and when, the arc cut-off, strokes without points, unknown types, and the way
// from group to group to the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "support/PenChecks.h"
#include "unit/DemoLessonServices.h"

using engine::Segment;
using engine::Vec2;

namespace {

constexpr float kTol = 2e-3f;
constexpr const char* kCategory = "classification1";
const Vec2 kMarker{500, 400};  // where the fixtures' marker stroke starts

class SequencerTest : public ::testing::Test {
protected:
    PresentationModeGame* open(const char* picture) {
        PresentationModeGame* demo = lesson.open(kCategory, picture);
        EXPECT_NE(demo, nullptr);
        EXPECT_FALSE(demo->isSceneFileMode());
        return demo;
    }
    // Frames until the pen stands on `at`; the number played, or -1 after `limit`.
    int framesUntilPenAt(PresentationModeGame* demo, Vec2 at, int limit = 1000) {
        return dltest::framesUntilPenAt(lesson, demo, at, kTol, limit);
    }
    static const std::vector<Segment>& segmentsOf(PresentationModeGame* demo, std::size_t piece = 1) {
        return demo->drawNodes().at(piece - 1)->segments();
    }

    engine::Context ctx;
    engine::ScopedContext scope{ctx};
    engine::ScopedLogCapture log;  // the fixtures have no pictures: their warnings stay here
    dltest::DemoLessonServices lesson{ctx};
};

void expectAt(Vec2 actual, Vec2 expected, const char* what) { dltest::expectPointNear(actual, expected, kTol, what); }

}  // namespace

TEST_F(SequencerTest, OvalStrokeDrawsOneClockwiseTurnPerPoint) {
    PresentationModeGame* demo = open("ovals");
    lesson.frame();
    expectAt(demo->pen()->position(), {250, 150}, "the circle starts on its right");
    lesson.advance(1.0f);
    expectAt(demo->pen()->position(), {150, 150}, "half a turn after 1 s");
    lesson.advance(1.0f);
    // The circle closes after 2 s; the oval starts on its right at the next frame.
    EXPECT_EQ(framesUntilPenAt(demo, {280, 150}), 1);
    lesson.advance(1.0f);
    expectAt(demo->pen()->position(), {120, 150}, "half the oval");
    EXPECT_EQ(framesUntilPenAt(demo, kMarker, 60), 60);  // the oval takes its 2 s too

    const auto& s = segmentsOf(demo);
    ASSERT_GE(s.size(), 242u);
    for (std::size_t i = 0; i < 121; ++i) EXPECT_NEAR(s[i].to.distance({200, 150}), 50.0f, kTol) << i;
    for (std::size_t i = 121; i < 242; ++i) {
        const float ex = (s[i].to.x - 200) / 80, ey = (s[i].to.y - 150) / 40;
        EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-3f) << i;
        EXPECT_EQ(s[i].radius, 7.0f);
        EXPECT_EQ(s[i].color.g, 1.0f);
    }
    // The oval's first segment is a dot: the jump from the circle is not drawn.
    expectAt(s[121].from, {280, 150}, "no jump drawn");
}

TEST_F(SequencerTest, ArcIsCutOffAfterItsEndTimeAndTheNextStrokeStartsAtOnce) {
    PresentationModeGame* demo = open("arc");  // a 4 s turn cut off after 1 s
    lesson.frame();
    expectAt(demo->pen()->position(), {250, 150}, "arc start");
    EXPECT_EQ(framesUntilPenAt(demo, kMarker), 60);  // 1 s after the arc's first step

    const auto& s = segmentsOf(demo);
    ASSERT_EQ(s.size(), 61u);  // the marker's move takes its first step next frame
    for (const Segment& seg : s) {
        EXPECT_GE(seg.to.x, 200.0f - kTol);
        EXPECT_LE(seg.to.y, 150.0f + kTol);
        EXPECT_EQ(seg.radius, 5.0f);
    }
    expectAt(s.back().to, {200, 100}, "a quarter turn clockwise");
}

TEST_F(SequencerTest, ArcWhoseEndTimeIsNotBelowItsTimeDrawsAFullTurnAndLeavesTheFinishAlone) {
    PresentationModeGame* demo = open("longarc");  // 1 s turn, endTime 3 s, the last stroke
    lesson.advance(1.0f);
    lesson.frame();
    EXPECT_TRUE(demo->isFinished());
    const auto& s = segmentsOf(demo);
    ASSERT_EQ(s.size(), 61u);
    expectAt(s.back().to, {250, 150}, "a closed circle");
    // No cut-off is left to fire: the pen goes on rocking past the arc's endTime.
    lesson.advance(4.0f);
    EXPECT_EQ(demo->pen()->numberOfRunningActions(), 1u);
    EXPECT_EQ(demo->pieceCount(), 2);
}

TEST_F(SequencerTest, PolylineDrawsEachSegmentInTheStrokeTime) {
    PresentationModeGame* demo = open("polyline");  // (0,0) -> (100,0) -> (100,100), 0.5 s each
    lesson.frame();
    expectAt(demo->pen()->position(), {0, 0}, "placed on the start point");
    EXPECT_EQ(framesUntilPenAt(demo, {100, 0}), 30);
    lesson.frame();  // the second segment's first step
    lesson.advance(0.25f);
    expectAt(demo->pen()->position(), {100, 50}, "half the second segment");
    EXPECT_EQ(framesUntilPenAt(demo, kMarker), 15);

    const auto& s = segmentsOf(demo);
    ASSERT_EQ(s.size(), 62u);
    for (std::size_t i = 0; i < 31; ++i) EXPECT_EQ(s[i].to.y, 0.0f) << i;
    for (std::size_t i = 31; i < 62; ++i) EXPECT_EQ(s[i].to.x, 100.0f) << i;
    expectAt(s[30].to, {100, 0}, "corner");
    expectAt(s[61].to, {100, 100}, "end");
    for (const Segment& seg : s) EXPECT_EQ(seg.radius, 4.0f);
}

TEST_F(SequencerTest, SplineIsOneCurveThroughAllPointsInTheStrokeTime) {
    PresentationModeGame* demo = open("spline");  // (0,0), (100,100), (200,0) in 3 s
    lesson.frame();
    expectAt(demo->pen()->position(), {0, 0}, "start");
    lesson.advance(1.5f);
    expectAt(demo->pen()->position(), {100, 100}, "the middle point at half time");
    lesson.advance(1.5f - 1.0f / 60.0f);
    EXPECT_FALSE(demo->pen()->position() == kMarker);
    lesson.frame();
    expectAt(demo->pen()->position(), kMarker, "the next stroke 3 s after the first step");
    const auto& s = segmentsOf(demo);
    ASSERT_EQ(s.size(), 181u);
    expectAt(s.back().to, {200, 0}, "ends on the last point");
}

TEST_F(SequencerTest, StrokesWithoutPointsDrawNothingAndTheNextStartsAtOnce) {
    // An oval, an arc, a polyline of one point, one of none, a spline of one point.
    PresentationModeGame* demo = open("empty");
    expectAt(demo->pen()->position(), kMarker, "the marker is under way before any frame");
    lesson.advance(1.0f);
    const auto& s = segmentsOf(demo);
    ASSERT_FALSE(s.empty());
    for (const Segment& seg : s) {
        EXPECT_EQ(seg.from.y, 400.0f);
        EXPECT_GE(seg.from.x, 500.0f);
    }
    EXPECT_TRUE(log.contains("single point"));
}

TEST_F(SequencerTest, UnknownTypeEndsTheDemonstrationWhereItStands) {
    PresentationModeGame* demo = open("unknown");  // marker, type 7, a line; then a group
    lesson.advance(0.5f);
    lesson.frame();
    const std::size_t drawn = segmentsOf(demo).size();
    EXPECT_EQ(drawn, 31u);
    lesson.advance(5.0f);
    EXPECT_EQ(segmentsOf(demo).size(), drawn);
    EXPECT_EQ(demo->pen()->numberOfRunningActions(), 0u);
    EXPECT_FALSE(demo->isFinished());
    EXPECT_EQ(demo->pieceCount(), 1);
    EXPECT_TRUE(log.contains("unknown type 7"));
}

TEST_F(SequencerTest, FourGroupsArePlayedOnePieceEachAndAFifthIsNot) {
    PresentationModeGame* demo = open("five");  // group i: a line at x = 10 i, radius i
    lesson.frame();
    demo->pen()->setScale(2.0f);
    demo->pen()->setRotation(30.0f);
    lesson.advance(0.3f);
    EXPECT_EQ(demo->pieceCount(), 2);
    EXPECT_EQ(demo->pen()->scale(), 1.0f);  // reset at each new piece
    EXPECT_EQ(demo->pen()->rotation(), 0.0f);
    lesson.advance(2.0f);
    ASSERT_TRUE(demo->isFinished());
    EXPECT_EQ(demo->pieceCount(), 5);  // the finish counts one more
    ASSERT_EQ(demo->drawNodes().size(), 4u);
    EXPECT_EQ(demo->clippers().size(), 4u);
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        const auto& s = segmentsOf(demo, piece);
        ASSERT_FALSE(s.empty()) << piece;
        for (const Segment& seg : s) {
            EXPECT_EQ(seg.to.x, 10.0f * static_cast<float>(piece));
            EXPECT_EQ(seg.radius, static_cast<float>(piece));
        }
    }
    for (const auto& clipper : demo->clippers()) {
        EXPECT_EQ(clipper->position(), Vec2(PresentationModeGame::kPictureOriginX, PresentationModeGame::kPictureOriginY));
        EXPECT_FALSE(clipper->isInverted());
        EXPECT_EQ(clipper->alphaThreshold(), 1.0f);
    }
}

TEST_F(SequencerTest, ShortFilesFinishAfterTheirLastGroupAndEmptyGroupsAreSkipped) {
    const struct {
        const char* picture;
        std::size_t pieces;
        std::vector<std::size_t> emptyPieces;
    } cases[] = {{"two", 2, {}}, {"gap", 4, {2}}};
    for (const auto& c : cases) {
        PresentationModeGame* demo = open(c.picture);
        lesson.advance(2.0f);
        ASSERT_TRUE(demo->isFinished()) << c.picture;
        ASSERT_EQ(demo->drawNodes().size(), c.pieces) << c.picture;
        for (std::size_t piece = 1; piece <= c.pieces; ++piece) {
            const bool empty = std::find(c.emptyPieces.begin(), c.emptyPieces.end(), piece) != c.emptyPieces.end();
            EXPECT_EQ(segmentsOf(demo, piece).empty(), empty) << c.picture << " piece " << piece;
        }
        EXPECT_EQ(demo->pen()->numberOfRunningActions(), 1u) << "rocking";
    }
}
