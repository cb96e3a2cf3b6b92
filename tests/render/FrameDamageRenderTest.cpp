// Frames redrawn only where they changed, on a frame target kept between frames, show
// the same pixels as the same frames drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/render/SegmentCanvas.h"
#include "support/GLTestContext.h"
#include "support/RenderRecipes.h"

namespace engine {
namespace {

using test::rectQuad;

bool samePixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

class FrameDamageRenderTest : public test::RenderTest {
protected:
    void TearDown() override {
        renderer().setFrameTarget(FrameTarget::Window);
        test::RenderTest::TearDown();
    }

    // Draws `queue` as a frame that may redraw only what changed, then the same queue
    // whole: both pictures, and the box the first redrew.
    // `redrawn`: the pixels inside the boxes the first redrew.
    void drawBothWays(const RenderQueue& queue, Image& partial, Image& whole, int& redrawn) {
        const std::size_t segmentsBefore = renderer().stats().directSegments;
        renderer().beginFrame(1136, 640, Size(1136, 640), true);
        renderer().renderQueue(queue);
        renderer().endFrame();
        boxes_ = renderer().lastRedrawn();
        partialSegments_ = renderer().stats().directSegments - segmentsBefore;
        redrawn = 0;
        for (const PixelBox& b : boxes_) redrawn += b.width * b.height;
        partial = renderer().readPixels();
        renderer().beginFrame(1136, 640, Size(1136, 640), false);
        renderer().renderQueue(queue);
        renderer().endFrame();
        whole = renderer().readPixels();
    }
    // drawBothWays(), expecting the same pixels both ways: the boxes the first redrew.
    std::vector<PixelBox> drawBothWaysAlike(const RenderQueue& queue) {
        Image partial, whole;
        int redrawn = 0;
        drawBothWays(queue, partial, whole, redrawn);
        EXPECT_TRUE(samePixels(partial, whole));
        return boxes_;
    }
    std::vector<PixelBox> boxes_;  // what the last partial frame redrew
    std::size_t partialSegments_ = 0;  // segments it drew unbaked
};

TEST_F(FrameDamageRenderTest, ChangedFramesRedrawnInPartShowWhatWholeFramesShow) {
    renderer().setFrameTarget(FrameTarget::Retained);
    auto canvas = std::make_shared<SegmentCanvas>();
    auto stroke = std::make_shared<SegmentBuffer>();
    const Color4F blue{0.1f, 0.2f, 0.9f, 1};
    stroke->add({{200, 200}, {300, 220}, 12, blue});
    auto second = std::make_shared<SegmentBuffer>();

    struct Step {
        std::string name;
        std::function<void()> change;
        bool partial;  // redrawn in part (else whole or not at all)
        bool unchanged;
    };
    float penX = 600;
    std::size_t strokeCount = 1;
    bool clipMoved = false;
    const std::vector<Step> steps = {
        {"first frame: whole", [] {}, false, false},
        {"nothing changes", [] {}, false, true},
        {"the pen moves", [&] { penX = 640; }, true, false},
        {"the stroke grows", [&] { stroke->add({{300, 220}, {380, 300}, 12, blue}); strokeCount = 2; }, true, false},
        {"a second stroke begins", [&] { second->add({{700, 400}, {720, 410}, 6, blue}); }, true, false},
        {"undo of the first stroke's end", [&] { stroke->truncate(1); strokeCount = 1; }, true, false},
        {"the clipped picture's window moves", [&] { clipMoved = true; }, true, false},
        {"a change over most of the screen", [&] { penX = -1; }, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        RenderQueue queue;
        queue.addQuad(0, nullptr, rectQuad(Rect(0, 0, 1136, 640), {240, 235, 220, 255}));
        CanvasRun run;
        run.canvas = canvas;
        run.sources.push_back({stroke, strokeCount});
        if (second->size()) run.sources.push_back({second, second->size()});
        run.density = {1, 1};
        queue.addCanvas(1, std::move(run));
        queue.beginClip(2, 1.0f, false);
        queue.addQuad(0, nullptr, rectQuad(Rect(clipMoved ? 900 : 850, 50, 120, 90), {255, 255, 255, 255}));
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad(Rect(800, 0, 336, 200), {20, 160, 40, 200}));
        queue.endClip();
        if (penX > 0) {
            queue.addQuad(3, nullptr, rectQuad(Rect(penX, 300, 30, 80), {200, 40, 40, 180}));
        } else {
            queue.addQuad(3, nullptr, rectQuad(Rect(0, 0, 1136, 600), {200, 40, 40, 180}));
        }

        const RenderStats before = renderer().stats();
        Image partial, whole;
        int redrawn = 0;
        drawBothWays(queue, partial, whole, redrawn);
        EXPECT_TRUE(samePixels(partial, whole));
        const RenderStats& after = renderer().stats();
        EXPECT_EQ(after.partialFrames - before.partialFrames, step.partial ? 1u : 0u);
        EXPECT_EQ(after.unchangedFrames - before.unchangedFrames, step.unchanged ? 1u : 0u);
        if (step.partial) {
            EXPECT_LT(redrawn, 1136 * 640 / 4);
        }
    }
}

// The new segment of a long stroke costs its own box, not the stroke's: of the live
// tail (the newest segments, drawn unbaked) only those that reach into the box are drawn.
TEST_F(FrameDamageRenderTest, ANewSegmentRedrawsItsOwnBox) {
    renderer().setFrameTarget(FrameTarget::Retained);
    auto canvas = std::make_shared<SegmentCanvas>();
    const Color4F ink{0, 0, 0, 1};
    auto stroke = test::zigzagStroke(400, 4, ink);
    auto frame = [&] {
        RenderQueue queue;
        queue.addQuad(0, nullptr, rectQuad(Rect(0, 0, 1136, 640), {255, 255, 255, 255}));
        queue.addCanvas(1, test::canvasOf(canvas, {stroke}));
        return drawBothWaysAlike(queue);
    };
    frame();
    ASSERT_GT(canvas->tailCount(), 10u);
    // On from the stroke's end, where its last segment (from 898,492) comes in.
    stroke->add({{900, 100}, {905, 102}, 4, ink});
    const std::vector<PixelBox> boxes = frame();
    EXPECT_GE(partialSegments_, 2u);
    EXPECT_LE(partialSegments_, 4u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(boxes[0].width, 5 + 8 + 4 + 1);
    EXPECT_LE(boxes[0].height, 2 + 8 + 4 + 1);
}

// A lesson's reveal: a stroke growing in a clip's stencil over a picture redraws the
// box of its new segment, not the picture. Drawn as a mask (the content only quads)
// and through the stencil, with the stroke short of a whole batch and past one. An
// undo and a moved stencil redraw what they change too.
TEST_F(FrameDamageRenderTest, ARevealGrowingByASegmentRedrawsThatSegmentsBox) {
    renderer().setFrameTarget(FrameTarget::Retained);
    const Segment offscreen{{-500, -500}, {-500, -500}, 1, {1, 1, 1, 1}};
    for (const bool asMask : {true, false})
        for (const int count : {100, 300}) {
            SCOPED_TRACE(::testing::Message() << (asMask ? "mask, " : "stencil, ") << count << " segments");
            auto canvas = std::make_shared<SegmentCanvas>();
            const Color4F ink{0, 1, 0, 1};
            auto stroke = test::zigzagStroke(count, 4, ink);
            AffineTransform world;
            auto frame = [&] {
                RenderQueue queue;
                queue.addQuad(0, nullptr, rectQuad(Rect(0, 0, 1136, 640), {255, 255, 255, 255}));
                queue.beginClip(1, 1.0f, false);
                queue.addCanvas(1, test::canvasOf(canvas, {stroke}, world));
                queue.beginClipContent();
                queue.addQuad(1, nullptr, rectQuad(Rect(0, 0, 1136, 640), {0, 0, 0, 255}));
                if (!asMask) queue.addSegments(1, AffineTransform(), &offscreen, 1, 1.0f);
                queue.endClip();
                return drawBothWaysAlike(queue);
            };
            frame();
            stroke->add({{900, 500}, {905, 502}, 4, ink});
            const std::vector<PixelBox> boxes = frame();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_LE(boxes[0].width, 5 + 8 + 4 + 1);
            EXPECT_LE(boxes[0].height, 2 + 8 + 4 + 1);
            stroke->truncate(static_cast<std::size_t>(count / 2));
            frame();
            world = AffineTransform::translation(40, 12);
            frame();
        }
}

// Two small changes far apart are two small boxes, not one across the frame.
TEST_F(FrameDamageRenderTest, FarApartChangesAreRedrawnApart) {
    renderer().setFrameTarget(FrameTarget::Retained);
    float grow = 0;
    auto frame = [&] {
        RenderQueue queue;
        queue.addQuad(0, nullptr, rectQuad(Rect(0, 0, 1136, 640), {250, 250, 250, 255}));
        queue.addQuad(1, nullptr, rectQuad(Rect(20, 20, 40 + grow, 40), {250, 0, 0, 255}));
        queue.addQuad(1, nullptr, rectQuad(Rect(1000, 560, 40, 40 + grow), {0, 0, 250, 160}));
        Image partial, whole;
        int redrawn = 0;
        drawBothWays(queue, partial, whole, redrawn);
        EXPECT_TRUE(samePixels(partial, whole));
        return redrawn;
    };
    frame();
    grow = 6;
    const int redrawn = frame();
    EXPECT_EQ(boxes_.size(), 2u);
    EXPECT_LT(redrawn, 2 * 60 * 60);
}

}  // namespace
}  // namespace engine
