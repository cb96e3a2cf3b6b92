// Which part of the screen a frame changes: records of hand-filled queues compared.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SegmentCanvas.h"
#include "engine/scene/StrokeStack.h"

namespace engine {
namespace {

// A quad that covers the rectangle. The red value serves as its identity: two boxes in the same
// place with different reds count as different.
Quad box(const Rect& r, std::uint8_t red = 200) {
    const Color4B c{red, 0, 0, 255};
    Quad q;
    q.bl = {{r.minX(), r.minY()}, {0, 0}, c};
    q.br = {{r.maxX(), r.minY()}, {1, 0}, c};
    q.tl = {{r.minX(), r.maxY()}, {0, 1}, c};
    q.tr = {{r.maxX(), r.maxY()}, {1, 1}, c};
    return q;
}

struct Case {
    std::string name;
    // Fills the queue of the earlier frame; the next function fills that of the later one.
    std::function<void(RenderQueue&)> before;
    std::function<void(RenderQueue&)> after;
    FrameChange change;
    Rect area;  // when the change is an area
};

// The same full-screen quad in both frames. It must never count as changed, or the area would
// become the whole screen.
void background(RenderQueue& q) { q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 10)); }

TEST(FrameDamageTest, TheChangedAreaIsTheUnionOfWhatDiffersInEitherFrame) {
    const std::vector<Case> cases = {
        {"the same frame", [](RenderQueue& q) { background(q); q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20))); },
         [](RenderQueue& q) { background(q); q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20))); }, FrameChange::None, {}},
        {"a quad moves: where it was and where it is",
         [](RenderQueue& q) { background(q); q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20))); },
         [](RenderQueue& q) { background(q); q.addQuad(1, nullptr, box(Rect(100, 50, 20, 20))); }, FrameChange::Area,
         Rect(10, 10, 110, 60)},
        {"a quad changes colour in place",
         [](RenderQueue& q) { background(q); q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20), 100)); },
         [](RenderQueue& q) { background(q); q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20), 101)); },
         FrameChange::Area, Rect(10, 10, 20, 20)},
        {"two overlapping quads swap their order: one counts, its box holds their overlap",
         [](RenderQueue& q) {
             // The boxes overlap from (20, 20) to (30, 30), so their order shows on screen.
             background(q);
             q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20), 1));
             q.addQuad(2, nullptr, box(Rect(20, 20, 20, 20), 2));
         },
         [](RenderQueue& q) {
             // The same two quads with their keys exchanged. Redrawing the box of the first, (10,
             // 10) to (30, 30), covers the whole overlap, so the second need not count.
             background(q);
             q.addQuad(2, nullptr, box(Rect(10, 10, 20, 20), 1));
             q.addQuad(1, nullptr, box(Rect(20, 20, 20, 20), 2));
         },
         FrameChange::Area, Rect(10, 10, 20, 20)},
        {"a quad appears between two that stay",
         [](RenderQueue& q) { background(q); q.addQuad(3, nullptr, box(Rect(500, 500, 5, 5))); },
         [](RenderQueue& q) {
             // The quad with key 3 moves from second to third place in the queue, but it is the
             // same quad and must not count. Only the new one between does.
             background(q);
             q.addQuad(2, nullptr, box(Rect(300, 200, 40, 10)));
             q.addQuad(3, nullptr, box(Rect(500, 500, 5, 5)));
         },
         FrameChange::Area, Rect(300, 200, 40, 10)},
        {"two changes with a big picture between them that stays",
         [](RenderQueue& q) {
             background(q);
             q.addQuad(1, nullptr, box(Rect(10, 10, 20, 20), 1));
             q.addQuad(2, nullptr, box(Rect(100, 100, 800, 400), 2));
             q.addQuad(3, nullptr, box(Rect(1000, 600, 20, 20), 3));
         },
         [](RenderQueue& q) {
             // The changes span 10 to 1020 across and 10 to 622 up: the first quad moves from x 10
             // to 12, a small one appears at x 40, and the last moves from y 600 to 602. As one
             // rectangle that is 1010 by 612, with the unchanged picture inside it.
             background(q);
             q.addQuad(1, nullptr, box(Rect(12, 10, 20, 20), 1));
             q.addQuad(2, nullptr, box(Rect(100, 100, 800, 400), 2));
             q.addQuad(1.5f, nullptr, box(Rect(40, 10, 4, 4), 4));
             q.addQuad(3, nullptr, box(Rect(1000, 602, 20, 20), 3));
         },
         FrameChange::Area, Rect(10, 10, 1010, 612)},
        {"a change inside a rectangle clip whose stencil stays",
         [](RenderQueue& q) {
             // What is queued between beginClip() and beginClipContent() is the stencil, what
             // follows until endClip() is the content shown through it. The three calls have to
             // come in this order.
             background(q);
             q.beginClip(1, 1.0f, false);
             q.addQuad(0, nullptr, box(Rect(100, 100, 400, 300)));
             q.beginClipContent();
             q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 50));
             q.addQuad(1, nullptr, box(Rect(150, 150, 10, 10)));
             q.endClip();
         },
         [](RenderQueue& q) {
             background(q);
             q.beginClip(1, 1.0f, false);
             q.addQuad(0, nullptr, box(Rect(100, 100, 400, 300)));
             q.beginClipContent();
             q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 50));
             // Only this quad moves, from x 150 to 160, so the area runs from 150 to 170 and is 20
             // by 10. The stencil and the large content quad add nothing.
             q.addQuad(1, nullptr, box(Rect(160, 150, 10, 10)));
             q.endClip();
         },
         FrameChange::Area, Rect(150, 150, 20, 10)},
        {"a moved stencil: the group's content inside the old and the new stencil",
         [](RenderQueue& q) {
             // The content fills the screen but shows only through the stencil, so the stencil
             // limits what can change.
             background(q);
             q.beginClip(1, 1.0f, false);
             q.addQuad(0, nullptr, box(Rect(100, 100, 100, 100)));
             q.beginClipContent();
             q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 50));
             q.endClip();
         },
         [](RenderQueue& q) {
             background(q);
             q.beginClip(1, 1.0f, false);
             // The stencil moves from x 100 to x 300. What was uncovered and what is covered now
             // together span 100 to 400, which gives 300 by 100 and not the size of the content.
             q.addQuad(0, nullptr, box(Rect(300, 100, 100, 100)));
             q.beginClipContent();
             q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 50));
             q.endClip();
         },
         FrameChange::Area, Rect(100, 100, 300, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderQueue a, b;
        c.before(a);
        c.after(b);
        Rect area;
        // Each record is made from its own queue, earlier frame first; the area comes back through
        // the last argument.
        const FrameChange change = changedArea(FrameRecord::of(a), FrameRecord::of(b), area);
        ASSERT_EQ(static_cast<int>(change), static_cast<int>(c.change));
        // The rectangle is compared only for this outcome; the other cases leave it unset in the
        // table.
        if (change == FrameChange::Area) {
            EXPECT_EQ(area, c.area);
        }
    }
}

// A canvas whose sources only grew adds the new segments' box, through its transform
// (what it shows besides is a GL matter: FrameDamageRenderTest).
TEST(FrameDamageTest, AnUnchangedPictureBetweenChangesIsNotRedrawn) {
    // Two small changes lie on either side of a large picture that stays. changedAreas() may
    // answer with several rectangles, so the picture need not be covered.
    RenderQueue a, b;
    for (RenderQueue* q : {&a, &b}) {
        background(*q);
        q->addQuad(1, nullptr, box(Rect(q == &a ? 10 : 14, 10, 20, 20), 1));
        q->addQuad(2, nullptr, box(Rect(100, 100, 800, 400), 2));
        q->addQuad(3, nullptr, box(Rect(1000, q == &a ? 600 : 604, 20, 20), 3));
    }
    std::vector<Rect> areas;
    ASSERT_EQ(changedAreas(FrameRecord::of(a), FrameRecord::of(b), areas), FrameChange::Area);
    ASSERT_EQ(areas.size(), 2u);
    // The union is compared so that the order of the two rectangles does not matter: 10 to 1020
    // across and 10 to 624 up.
    EXPECT_EQ(areas[0].unionWith(areas[1]), Rect(10, 10, 1010, 614));
    // Each change covers 24 by 20 or 20 by 24, that is 480. A rectangle that took in the picture
    // would cover at least 800 by 400 and fail.
    for (const Rect& r : areas) EXPECT_LT(r.size.width * r.size.height, 100.0f * 100.0f);
}

TEST(FrameDamageTest, AGrowingCanvasAddsOnlyItsNewSegments) {
    // The canvas and the buffer are shared by all the frames below, so the frames differ only in
    // how much of the buffer they show.
    auto canvas = std::make_shared<SegmentCanvas>();
    auto buffer = std::make_shared<SegmentBuffer>();
    const Color4F red{1, 0, 0, 1};
    buffer->add({{0, 0}, {100, 0}, 5, red});
    // Builds one frame. The count says how many segments of the buffer the frame shows, while
    // extra buffers are shown in full.
    auto queueOf = [&](std::size_t count, std::vector<std::shared_ptr<SegmentBuffer>> extra = {}) {
        auto q = std::make_unique<RenderQueue>();
        background(*q);
        CanvasRun run;
        run.canvas = canvas;
        run.sources.push_back({buffer, count});
        for (const auto& e : extra) run.sources.push_back({e, e->size()});
        run.world = AffineTransform::translation(200, 100);
        run.density = {1, 1};
        q->addCanvas(1, std::move(run));
        return q;
    };
    // The queue is a temporary that is gone after this statement, so the record has to stand on
    // its own. It is taken before the buffer grows and must remember that one segment was shown.
    const FrameRecord one = FrameRecord::of(*queueOf(1));
    buffer->add({{100, 0}, {100, 50}, 5, red});
    const FrameRecord two = FrameRecord::of(*queueOf(2));
    Rect area;
    ASSERT_EQ(changedArea(one, two, area), FrameChange::Area);
    // The segment runs from (100, 0) to (100, 50) and reaches 5 to each side, so its box is 95 to
    // 105 by -5 to 55 before the move.
    EXPECT_EQ(area, Rect(295, 95, 10, 60));  // the new segment, its caps, moved by (200, 100)

    auto second = std::make_shared<SegmentBuffer>();
    // Both ends are the same point, which makes a dot: 2 to each side of (10, 10) is 8 to 12,
    // moved to 208 and 108.
    second->add({{10, 10}, {10, 10}, 2, red});
    const FrameRecord three = FrameRecord::of(*queueOf(2, {second}));
    ASSERT_EQ(changedArea(two, three, area), FrameChange::Area);
    EXPECT_EQ(area, Rect(208, 108, 4, 4));  // a new stroke: its dot alone
}

// A reveal: a canvas that only grew, as the stencil of a clip group over a big picture,
// adds its new segments alone (other changes of the stencil: FrameDamageRenderTest).
TEST(FrameDamageTest, AStencilCanvasThatOnlyGrewAddsOnlyItsNewSegments) {
    auto canvas = std::make_shared<SegmentCanvas>();
    auto buffer = std::make_shared<SegmentBuffer>();
    const Color4F green{0, 1, 0, 1};
    buffer->add({{0, 0}, {100, 0}, 5, green});
    // The same growing canvas as in the test before, but queued before beginClipContent(), which
    // makes it the stencil.
    auto queueOf = [&](std::size_t count) {
        auto q = std::make_unique<RenderQueue>();
        background(*q);
        q->beginClip(1, 1.0f, false);
        CanvasRun run;
        run.canvas = canvas;
        run.sources.push_back({buffer, count});
        run.world = AffineTransform::translation(200, 100);
        run.density = {1, 1};
        q->addCanvas(0, std::move(run));
        q->beginClipContent();
        // The content fills the screen, so an answer that ignored the stencil would be the whole
        // screen, and one that took the whole stencil would include the first segment as well.
        q->addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 50));
        q->endClip();
        return q;
    };
    const FrameRecord one = FrameRecord::of(*queueOf(1));
    buffer->add({{100, 0}, {100, 50}, 5, green});
    const FrameRecord two = FrameRecord::of(*queueOf(2));
    Rect area;
    ASSERT_EQ(changedArea(one, two, area), FrameChange::Area);
    EXPECT_EQ(area, Rect(295, 95, 10, 60));  // the new segment, its caps, moved by (200, 100)
    // A new queue with the same two segments: the records are equal by what they hold, though they
    // come from different queues.
    EXPECT_EQ(changedArea(two, FrameRecord::of(*queueOf(2)), area), FrameChange::None);
}


// A board of many strokes, as its stack queues them: the stroke under the finger that
// gains a segment adds that segment alone, and the same strokes again add nothing.
TEST(FrameDamageTest, ABoardsNewestStrokeGrowingAddsOnlyItsNewSegment) {
    // Declared first, so it outlives the stroke stack made while it is active.
    AutoreleasePool pool;
    RefPtr<StrokeStack> strokes(StrokeStack::create());
    const Color4F red{1, 0, 0, 1};
    // Three times the constant, so the board holds more strokes than kSourcesWithBuffer. The
    // strokes lie 20 apart, each with one segment.
    for (int i = 0; i < 3 * static_cast<int>(FrameRecord::kSourcesWithBuffer); ++i) {
        strokes->beginStroke(red, 5);
        strokes->addSegment({0, 20.0f * i}, {100, 20.0f * i});
    }
    // Every call visits the stack with a fresh queue and the same transform, so a difference
    // between two records can only come from the strokes.
    auto record = [&] {
        RenderQueue q;
        background(q);
        strokes->visit(q, AffineTransform::translation(200, 100), 1.0f);
        return FrameRecord::of(q);
    };
    const FrameRecord one = record();
    Rect area;
    EXPECT_EQ(changedArea(one, record(), area), FrameChange::None);
    // No new stroke is begun, so the segment joins the newest one, whose source grows from one
    // segment to two.
    strokes->addSegment({100, 220}, {100, 270});
    const FrameRecord two = record();
    ASSERT_EQ(changedArea(one, two, area), FrameChange::Area);
    // The box is 95 to 105 by 215 to 275 on the board, so the older strokes add nothing to it.
    EXPECT_EQ(area, Rect(295, 315, 10, 60));  // the new segment, its caps, moved by (200, 100)
    EXPECT_EQ(changedArea(two, record(), area), FrameChange::None);
}
}  // namespace
}  // namespace engine
