// The stroke stack's operations and what they leave shown, without a GPU (the pixels
// and the canvas's cost: tests/render/NodeRenderTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/StateWriter.h"
#include "engine/scene/StrokeStack.h"

namespace engine {
namespace {

const Color4F kRed{1, 0, 0, 1};
const Color4F kBlue{0, 0, 1, 1};

class StrokeStackTest : public ::testing::Test {
protected:
    AutoreleasePool pool_;
    RefPtr<StrokeStack> stack_{StrokeStack::create()};

    // A stroke of `segments` joined segments along y = `y`.
    void stroke(float y, int segments, Color4F colour = kRed, float radius = 4) {
        stack_->beginStroke(colour, radius);
        for (int i = 0; i < segments; ++i) stack_->addSegment({10.0f * i, y}, {10.0f * (i + 1), y});
    }
    // The y of each shown stroke's first point (-1 for an empty stroke), oldest first.
    std::vector<float> shownYs() const {
        std::vector<float> ys;
        for (const StrokeStack::Stroke& s : stack_->strokes()) ys.push_back(s.points.empty() ? -1.0f : s.points[0].y);
        return ys;
    }
};

using Ys = std::vector<float>;

TEST_F(StrokeStackTest, SegmentsGoIntoTheNewestStrokeInItsColourAndRadius) {
    EXPECT_FALSE(stack_->addSegment({0, 0}, {1, 1})) << "no stroke to draw into";
    EXPECT_TRUE(stack_->empty());
    stroke(1, 2, kRed, 4);
    stroke(2, 3, kBlue, -3);
    ASSERT_EQ(stack_->size(), 2u);
    EXPECT_EQ(stack_->segmentCount(), 5u);
    EXPECT_EQ(stack_->segmentsOf(0).size(), 2u);
    EXPECT_EQ(stack_->segmentsOf(0)[1].color, kRed);
    EXPECT_EQ(stack_->segmentsOf(0)[1].radius, 4.0f);
    EXPECT_EQ(stack_->newestSegments().size(), 3u);
    EXPECT_EQ(stack_->newestSegments()[0].color, kBlue);
    EXPECT_EQ(stack_->newestSegments()[0].radius, 0.0f) << "a negative radius counts as 0";
    EXPECT_TRUE(stack_->segmentsOf(2).empty());
}

TEST_F(StrokeStackTest, StrokesReadBackAsColourRadiusAndPointsInDrawingOrder) {
    stroke(5, 3, kBlue, 6);
    stack_->beginStroke(kRed, 2);
    stack_->addSegment({50, 50}, {50, 50});  // a dot
    stack_->beginStroke(kRed, 3);
    stack_->addSegment({0, 0}, {10, 0});
    stack_->addSegment({10.0004f, 0}, {20, 0});  // joins, within a rounding
    stack_->addSegment({40, 0}, {50, 0});        // the finger drew nothing from 20 to 40
    stack_->beginStroke(kBlue, 1);                // a tap's stroke that holds nothing

    const std::vector<StrokeStack::Stroke> read = stack_->strokes();
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].colour, kBlue);
    EXPECT_EQ(read[0].radius, 6.0f);
    EXPECT_EQ(read[0].points, (std::vector<Vec2>{{0, 5}, {10, 5}, {20, 5}, {30, 5}}));
    EXPECT_TRUE(read[0].gaps.empty());
    EXPECT_EQ(read[1].points, (std::vector<Vec2>{{50, 50}, {50, 50}}));
    EXPECT_EQ(read[2].points, (std::vector<Vec2>{{0, 0}, {10, 0}, {20, 0}, {40, 0}, {50, 0}}));
    EXPECT_EQ(read[2].gaps, (std::vector<std::size_t>{3}));
    EXPECT_TRUE(read[3].points.empty());
    EXPECT_EQ(read[3].colour, kBlue);
}

// Undo takes the newest stroke; clears nest, each keeping its strokes until a restore
// brings them back beneath what was drawn since; a clear of strokes without paint
// keeps nothing.
TEST_F(StrokeStackTest, UndoClearAndRestoreOfTheStrokesClearedLast) {
    EXPECT_FALSE(stack_->undoStroke());
    EXPECT_FALSE(stack_->restoreCleared());
    stroke(1, 2);
    stroke(2, 2);
    stroke(3, 2);
    EXPECT_TRUE(stack_->undoStroke());
    EXPECT_EQ(shownYs(), (Ys{1, 2}));

    stack_->clear();
    EXPECT_TRUE(stack_->empty());
    EXPECT_EQ(stack_->segmentCount(), 0u);
    EXPECT_EQ(stack_->clearsKept(), 1u);
    EXPECT_FALSE(stack_->undoStroke()) << "the cleared strokes are not undone one by one";
    stroke(4, 1);
    stack_->clear();
    EXPECT_EQ(stack_->clearsKept(), 2u);
    stack_->beginStroke(kRed, 4);  // no paint: a clear of it keeps nothing
    stack_->clear();
    EXPECT_EQ(stack_->clearsKept(), 2u);
    EXPECT_TRUE(stack_->empty());

    stroke(5, 1);
    EXPECT_TRUE(stack_->restoreCleared());
    EXPECT_EQ(shownYs(), (Ys{4, 5})) << "the newest clear comes back beneath the stroke drawn since";
    EXPECT_TRUE(stack_->restoreCleared());
    EXPECT_EQ(shownYs(), (Ys{1, 2, 4, 5}));
    EXPECT_FALSE(stack_->restoreCleared());
    EXPECT_EQ(stack_->segmentCount(), 6u);
    EXPECT_TRUE(stack_->undoStroke());
    EXPECT_EQ(shownYs(), (Ys{1, 2, 4}));
}

// A board's Undo always changes what shows when it can: strokes without segments (a
// colour tap's) go along with the painted stroke before them, and when no paint is
// shown the newest clear comes back.
TEST_F(StrokeStackTest, UndoTakesTheLastPaintWithTheEmptyStrokesAfterItElseTheLastClear) {
    struct Case {
        const char* name;
        std::vector<int> strokes;  // segments of each stroke, oldest first
        bool clearFirst;           // the strokes 1, 2 were drawn and cleared before them
        bool changed;
        Ys left;
    };
    const Case cases[] = {
        {"painted, painted", {1, 1}, false, true, {1}},
        {"painted, empty, empty", {1, 0, 0}, false, true, {}},
        {"painted, empty, painted, empty", {1, 0, 1, 0}, false, true, {1, -1}},
        {"empty only", {0, 0}, false, false, {}},
        {"nothing", {}, false, false, {}},
        {"after a clear, empty only", {0}, true, true, {1, 2}},
        {"after a clear, painted", {1, 0}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stack_ = StrokeStack::create();
        if (c.clearFirst) {
            stroke(1, 1);
            stroke(2, 1);
            stack_->clear();
        }
        float y = 1;
        for (int segments : c.strokes) stroke(segments ? y++ : 0, segments);
        EXPECT_EQ(stack_->undo(), c.changed);
        EXPECT_EQ(shownYs(), c.left);
    }
}

TEST_F(StrokeStackTest, StateDumpsCountTheShownStrokesAndSegments) {
    stroke(1, 2);
    stroke(2, 3);
    stack_->clear();
    stroke(3, 4);
    stack_->beginStroke(kRed, 1);
    struct Integers : StateWriter {
        std::string out;
        void boolean(std::string_view, bool) override {}
        void integer(std::string_view key, long long value) override {
            out += std::string(key) + "=" + std::to_string(value) + " ";
        }
        void number(std::string_view, double) override {}
        void text(std::string_view, std::string_view) override {}
        void point(std::string_view, Vec2) override {}
        void size(std::string_view, Size) override {}
        void colour(std::string_view, Color3B) override {}
        void colourF(std::string_view, Color4F) override {}
    } dump;
    stack_->describe(dump);
    EXPECT_EQ(dump.out, "strokes=2 segments=4 ");
}

}  // namespace
}  // namespace engine
