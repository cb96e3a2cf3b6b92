// The checkpoint walk of pictures without stroke data (fixtures under
// tests/fixtures/lessons/res/FollowDrawing): the pen's path and speed, pen lifts, groups
// as pieces, the finish, and the line widths of the built-in table.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "lesson-format/PenWidths.h"
#include "support/PenChecks.h"
#include "unit/DemoLessonServices.h"

using engine::Segment;
using engine::Vec2;

namespace {

constexpr float kTol = 2e-3f;
// The checkpoint file's root sits on the picture centre.
const Vec2 kCentre{PresentationModeGame::kPictureCentreX, PresentationModeGame::kPictureCentreY};

class WalkTest : public ::testing::Test {
protected:
    int framesUntilPenAt(PresentationModeGame* demo, Vec2 at, int limit = 1000) {
        return dltest::framesUntilPenAt(lesson, demo, at, kTol, limit);
    }

    engine::Context ctx;
    engine::ScopedContext scope{ctx};
    engine::ScopedLogCapture log;
    dltest::DemoLessonServices lesson{ctx};
};

void expectAt(Vec2 actual, Vec2 expected, const char* what) { dltest::expectPointNear(actual, expected, kTol, what); }

}  // namespace

TEST_F(WalkTest, PenWalksTheCheckpointsAt150PointsPerSecondAndLiftsAtC) {
    // Group 1: A (-300, 0), B (0, 0), "c" (0, -100), D (150, -100); group 2: one
    // checkpoint; group 3: (0, 100) to (150, 100).
    PresentationModeGame* demo = lesson.open("classification1", "walk");
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(demo->isSceneFileMode());
    const Vec2 a = kCentre + Vec2(-300, 0), b = kCentre, c = kCentre + Vec2(0, -100), d = kCentre + Vec2(150, -100);
    expectAt(demo->pen()->position(), a, "the pen starts on the first checkpoint");

    lesson.frame();  // the first step, on A
    // B is reached 2 s later (300 points), and the lift puts the pen on "c" at once.
    EXPECT_EQ(framesUntilPenAt(demo, c), 120);
    expectAt(demo->drawNodes().at(0)->segments().back().to, b, "drawn up to B");
    // "c" to D takes 1 s (150 points) after its first step; group 2 has a single
    // checkpoint, so the pen goes straight on to the start of group 3.
    const Vec2 group3 = kCentre + Vec2(0, 100);
    EXPECT_EQ(framesUntilPenAt(demo, group3), 61);

    const auto& piece1 = demo->drawNodes().at(0)->segments();
    for (const Segment& seg : piece1) {
        EXPECT_EQ(seg.from.y, seg.to.y) << "no segment joins B to the lift";
        EXPECT_FLOAT_EQ(seg.radius, 8.7f);  // no table entry: 7, plus 1.7
        EXPECT_EQ(seg.color.g, 1.0f);
    }
    expectAt(piece1.front().from, a, "from A");
    const auto fromLift = std::find_if(piece1.begin(), piece1.end(), [](const Segment& seg) { return seg.to.y < kCentre.y; });
    ASSERT_NE(fromLift, piece1.end());
    expectAt(fromLift->from, c, "drawing goes on from the lift's checkpoint");
    expectAt(piece1.back().to, d, "to D");

    ASSERT_EQ(demo->drawNodes().size(), 3u);
    EXPECT_EQ(demo->drawNodes().at(1)->segmentCount(), 0u);
    EXPECT_EQ(demo->pieceCount(), 3);
    EXPECT_FALSE(demo->isFinished());
    EXPECT_EQ(framesUntilPenAt(demo, kCentre + Vec2(150, 100)), 61);
    EXPECT_TRUE(demo->isFinished());  // after the last checkpoint of group "3"
    EXPECT_EQ(demo->pieceCount(), 3);
    ASSERT_EQ(demo->clippers().size(), 3u);
    for (const auto& clipper : demo->clippers()) {
        EXPECT_EQ(clipper->name(), "clipper");
        EXPECT_EQ(clipper->position(), Vec2(0, 0));
        EXPECT_EQ(clipper->alphaThreshold(), 1.0f);
    }
}

TEST_F(WalkTest, LineWidthFollowsTheTablePerPiece) {
    PresentationModeGame* demo = lesson.open("classification4", "6");
    ASSERT_TRUE(demo->isSceneFileMode());
    lesson.advance(2.0f);
    ASSERT_TRUE(demo->isFinished());
    const float expected[] = {8.7f, 6.7f, 5.7f, 6.7f};
    ASSERT_EQ(demo->drawNodes().size(), 4u);
    for (std::size_t piece = 0; piece < 4; ++piece) {
        const auto& s = demo->drawNodes()[piece]->segments();
        ASSERT_FALSE(s.empty()) << piece + 1;
        for (const Segment& seg : s) EXPECT_FLOAT_EQ(seg.radius, expected[piece]) << piece + 1;
    }
}

TEST(PenWidthTableTest, EntriesAndGaps) {
    const struct {
        int category, picture, piece;
        float width;  // 0: no entry
    } cases[] = {
        {2, 4, 3, 3.1f}, {2, 5, 4, 0}, {2, 7, 2, 7}, {2, 8, 2, 5}, {2, 3, 1, 0}, {3, 2, 4, 7}, {3, 3, 4, 0},
        {3, 5, 2, 7}, {3, 8, 2, 5}, {4, 5, 1, 5}, {5, 5, 3, 3}, {6, 2, 2, 9}, {6, 3, 4, 0}, {4, 6, 3, 4},
        {5, 6, 4, 3}, {6, 6, 3, 5}, {6, 8, 4, 5}, {5, 9, 1, 0}, {1, 4, 1, 0}, {4, 4, 5, 0}, {4, 4, 0, 0},
    };
    for (const auto& c : cases) {
        // The walk takes the entries as 32-bit floats: 3.1 is the float nearest to 3.1.
        const auto entry = lessonformat::tablePenWidth(c.category, c.picture, c.piece);
        if (c.width == 0.0f)
            EXPECT_FALSE(entry.has_value()) << c.category << "/" << c.picture << "/" << c.piece;
        else
            EXPECT_EQ(static_cast<float>(entry.value_or(-1.0)), c.width) << c.category << "/" << c.picture << "/" << c.piece;
    }
    EXPECT_EQ(lessonformat::leadingInteger("12"), 12);
    EXPECT_EQ(lessonformat::leadingInteger("7a"), 7);
    EXPECT_EQ(lessonformat::leadingInteger("x"), 0);
    EXPECT_EQ(lessonformat::leadingInteger(""), 0);
    EXPECT_EQ(lessonformat::categoryDigit("classification4"), 4);
    EXPECT_EQ(lessonformat::categoryDigit("classificationX"), 0);
    EXPECT_EQ(lessonformat::categoryDigit(""), 0);
}

TEST_F(WalkTest, PictureWithNeitherStrokeDataNorCheckpointsShowsNothingAndSaysSo) {
    PresentationModeGame* demo = lesson.open("classification1", "nothing");
    ASSERT_NE(demo, nullptr);
    lesson.advance(1.0f);
    EXPECT_TRUE(demo->drawNodes().empty());
    EXPECT_FALSE(demo->isFinished());
    EXPECT_TRUE(log.contains("neither stroke data nor checkpoints"));
}
