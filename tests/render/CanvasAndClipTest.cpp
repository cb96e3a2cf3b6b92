// GL-level checks of the renderer: segments, canvases, stencil clipping, z order,
// projection and render targets, on queues filled by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/GpuStorage.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SegmentCanvas.h"
#include "support/GLTestContext.h"
#include "support/RenderRecipes.h"

namespace engine {
namespace {

using test::canvasOf;
using test::colorNear;
using test::pixelAt;
using test::rectQuad;

class RendererTest : public test::RenderTest {};

TEST_F(RendererTest, SegmentsJoinWithRoundCapsAndAZeroLengthSegmentIsADot) {
    // The baked canvas and the direct drawing must pass the same pixel checks.
    for (bool baked : {true, false}) {
        SCOPED_TRACE(baked ? "baked canvas" : "direct segments");
        auto buffer = std::make_shared<SegmentBuffer>();
        const Color4F red{1, 0, 0, 1};
        // The third value is a radius, not a full width: below, a point 8 above the axis is red
        // and one 12 above it is not.
        buffer->add({{100, 100}, {200, 100}, 10, red});
        buffer->add({{200, 100}, {200, 200}, 10, red});
        buffer->add({{400, 300}, {400, 300}, 10, red});  // a dot
        RenderQueue queue;
        if (baked) {
            queue.addCanvas(0, canvasOf(std::make_shared<SegmentCanvas>(), {buffer}));
        } else {
            queue.addSegments(0, AffineTransform(), buffer->segments().data(), buffer->size(), 1.0f);
        }
        beginFrame();
        renderer().renderQueue(queue);
        const Image frame = renderer().readPixels();
        EXPECT_TRUE(colorNear(pixelAt(frame, 150, 100), {255, 0, 0, 255}, 2));
        EXPECT_TRUE(colorNear(pixelAt(frame, 150, 108), {255, 0, 0, 255}, 2));
        EXPECT_TRUE(colorNear(pixelAt(frame, 150, 112), {0, 0, 0, 255}, 2));
        // Round cap: inside the radius beyond the end, but not the square corner.
        EXPECT_TRUE(colorNear(pixelAt(frame, 93, 100), {255, 0, 0, 255}, 2));
        // (92, 92) is 8 left of and 8 below the end, about 11.3 away, so a round cap of radius 10
        // misses it while a square one would fill it.
        EXPECT_TRUE(colorNear(pixelAt(frame, 92, 92), {0, 0, 0, 255}, 2));
        // The joint at (200, 100) is filled round on its outer side.
        EXPECT_TRUE(colorNear(pixelAt(frame, 205, 95), {255, 0, 0, 255}, 2));
        // (205, 95) is about 7.1 from the joint and inside its circle; (209, 91) is about 12.7
        // away and outside.
        EXPECT_TRUE(colorNear(pixelAt(frame, 209, 91), {0, 0, 0, 255}, 2));
        EXPECT_TRUE(colorNear(pixelAt(frame, 400, 300), {255, 0, 0, 255}, 2));
        // The dot is a full disc: 6 and 6 off the centre is about 8.5 away and filled, 9 and 9 is
        // about 12.7 and empty.
        EXPECT_TRUE(colorNear(pixelAt(frame, 406, 306), {255, 0, 0, 255}, 2));
        EXPECT_TRUE(colorNear(pixelAt(frame, 409, 309), {0, 0, 0, 255}, 2));
    }
}

// A 100x100 picture: opaque white on its left half, fully transparent on its right.
Texture2D* halfOpaquePicture() {
    // The split at x = 50 gives one texture with both extremes of alpha, which the threshold test
    // needs.
    Image image(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) image.setPixel(x, y, x < 50 ? Color4B{255, 255, 255, 255} : Color4B{255, 255, 255, 0});
    return Texture2D::create(std::move(image));
}

// White and opaque all over, so the colour of the quad alone decides what is seen. Callers keep
// the result in a RefPtr, which holds it beyond the autorelease pool.
Texture2D* whitePicture() {
    Image image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) image.setPixel(x, y, {255, 255, 255, 255});
    return Texture2D::create(std::move(image));
}

const Color4B kGrey{128, 128, 128, 255};
// Black is also what an untouched pixel shows in the tests that set no clear colour.
const Color4B kBlack{0, 0, 0, 255};

TEST_F(RendererTest, BlackPictureShowsOnlyWhereTheStencilSegmentsWereDrawn) {
    // The content is black, so the background has to be another colour for the clip's edge to be
    // visible. 128 / 255 reads back as kGrey.
    renderer().setClearColor({128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1});
    RefPtr<Texture2D> picture(whitePicture());
    auto stroke = std::make_shared<SegmentBuffer>();
    // Stencil colour and alpha do not matter at threshold 1.
    stroke->add({{300, 300}, {600, 300}, 20, {0, 1, 0, 0.3f}});
    auto canvas = std::make_shared<SegmentCanvas>();
    for (bool baked : {true, false}) {
        SCOPED_TRACE(baked ? "baked stencil" : "direct stencil");
        RenderQueue queue;
        // What is queued from here to beginClipContent() forms the stencil and is not shown
        // itself; what follows, up to endClip(), is the content it cuts.
        queue.beginClip(0, 1.0f, false);
        if (baked) queue.addCanvas(0, canvasOf(canvas, {stroke}));
        else queue.addSegments(0, AffineTransform(), stroke->segments().data(), stroke->size(), 1.0f);
        queue.beginClipContent();
        // The picture covers the whole canvas, so any grey left over is the work of the clip.
        queue.addQuad(0, picture.get(), rectQuad({0, 0, 1136, 640}, premultipliedColor(Color3B::kBlack, 1.0f)));
        queue.endClip();
        beginFrame();
        renderer().renderQueue(queue);
        const Image frame = renderer().readPixels();
        EXPECT_TRUE(colorNear(pixelAt(frame, 450, 300), kBlack, 1));
        // 15 above the stroke's start is within its radius of 20, while the next probe, 25 above
        // the axis, is outside.
        EXPECT_TRUE(colorNear(pixelAt(frame, 300, 315), kBlack, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 450, 325), kGrey, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 100, 100), kGrey, 1));
        // The stroke ends at 600, so this point sits on the rim of its cap and must already be
        // grey.
        EXPECT_TRUE(colorNear(pixelAt(frame, 620, 300), kGrey, 1));
    }
}

// A canvas stencil over quads alone is drawn as a mask; anything else in the content
// (here an off-screen segment) sends the group through the stencil. Whatever the
// threshold, the mask hides every pixel the stencil hides and shows the inside as the
// stencil does; only on the strokes' edges it shows the content less, softly.
TEST_F(RendererTest, ACanvasMaskHidesWhatItsStencilHidesAndSoftensOnlyTheEdges) {
    struct Case {
        float threshold;
        float inkAlpha;
        bool shows;
    } cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 0.3f, true},   // at threshold 1 whatever is drawn counts, however faint
        {0.5f, 0.8f, true},
        {0.5f, 0.15f, false},  // strokes below the threshold show nothing, overlaps too
        {0.0f, 1.0f, true},
    };
    const Segment offscreen{{-500, -500}, {-500, -500}, 1, {1, 1, 1, 1}};
    RefPtr<Texture2D> picture(whitePicture());
    const AffineTransform moved = AffineTransform::translation(30.5f, -12.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << ", ink alpha " << c.inkAlpha);
        auto stroke = std::make_shared<SegmentBuffer>();
        auto wave = [](int i) { return Vec2(200.0f + static_cast<float>(i) * 15, 300.0f + 80 * std::sin(0.25f * static_cast<float>(i))); };
        for (int i = 0; i < 40; ++i) stroke->add({wave(i), wave(i + 1), 9, {0, c.inkAlpha, 0, c.inkAlpha}});
        auto canvas = std::make_shared<SegmentCanvas>();
        auto frameWith = [&](bool viaStencil) {
            RenderQueue queue;
            queue.beginClip(0, c.threshold, false);
            CanvasRun run = canvasOf(canvas, {stroke});
            run.world = moved;
            queue.addCanvas(0, run);
            queue.beginClipContent();
            queue.addQuad(0, picture.get(), rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
            queue.addQuad(0, nullptr, rectQuad({500, 0, 636, 640}, premultipliedColor({0, 0, 255}, 0.5f)));
            if (viaStencil) queue.addSegments(0, AffineTransform(), &offscreen, 1, 1.0f);
            queue.endClip();
            beginFrame();
            renderer().renderQueue(queue);
            return renderer().readPixels();
        };
        const Image masked = frameWith(false);
        // The stencil from the same texture (a live tail would be drawn exactly, not
        // sampled between texels as the mask is here, half a texel off the pixels).
        renderer().setLiveTails(false);
        const Image stenciled = frameWith(true);
        renderer().setLiveTails(true);
        ASSERT_EQ(masked.byteSize(), stenciled.byteSize());
        const int w = masked.width(), h = masked.height();
        auto hidden = [&](int x, int y) { return colorNear(stenciled.pixel(x, y), kBlack, 0); };
        // Within two pixels of a pixel the stencil hides.
        auto nearHidden = [&](int x, int y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px >= 0 && py >= 0 && px < w && py < h && hidden(px, py)) return true;
                }
            return false;
        };
        int shown = 0, softened = 0, wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B a = masked.pixel(x, y), b = stenciled.pixel(x, y);
                if (hidden(x, y)) {
                    wrong += colorNear(a, kBlack, 2) ? 0 : 1;
                    continue;
                }
                ++shown;
                if (colorNear(a, b, 2)) continue;
                ++softened;
                const bool less = a.r <= b.r + 2 && a.g <= b.g + 2 && a.b <= b.b + 2;
                wrong += less && nearHidden(x, y) ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0) << "pixels the mask shows where the stencil hides, or differently inside";
        if (!c.shows) {
            EXPECT_EQ(shown, 0);
            continue;
        }
        EXPECT_GT(shown, 10000);
        EXPECT_GT(softened, 0) << "the edges are soft";
        EXPECT_TRUE(colorNear(pixelAt(masked, 200 + 30.5f, 300 - 12.25f), {255, 0, 0, 255}, 1));
        EXPECT_TRUE(colorNear(pixelAt(masked, 100, 100), kBlack, 0));
    }
    // An empty mask shows nothing.
    auto empty = std::make_shared<SegmentBuffer>();
    RenderQueue queue;
    queue.beginClip(0, 1.0f, false);
    queue.addCanvas(0, canvasOf(std::make_shared<SegmentCanvas>(), {empty}));
    queue.beginClipContent();
    queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
    queue.endClip();
    beginFrame();
    renderer().renderQueue(queue);
    EXPECT_TRUE(colorNear(pixelAt(renderer().readPixels(), 500, 300), kBlack, 0));
}

// A lesson's reveal: a black picture shown through the stroke that the pen draws into
// a canvas. It looks like the stroke drawn in black, antialiased edges and front end
// included, while the stroke is being drawn (its newest segments short of a whole
// batch) and once all of it is baked.
TEST_F(RendererTest, ARevealedPictureHasTheSoftEdgesOfTheStrokeThatRevealsIt) {
    const std::size_t batch = SegmentCanvas::kBatch;
    const Color4B kWhite{255, 255, 255, 255};
    renderer().setClearColor({1, 1, 1, 1});
    for (const std::size_t count : {batch / 2 + 7, 2 * batch}) {
        SCOPED_TRACE(::testing::Message() << count << " segments");
        auto stroke = std::make_shared<SegmentBuffer>();
        Vec2 p{150.3f, 320.0f};
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) * 0.07f;
            const Vec2 q{p.x + 700.0f / static_cast<float>(count), 320.0f + 120.0f * std::sin(t) + 0.37f};
            stroke->add({p, q, 7.5f, {0, 1, 0, 1}});
            p = q;
        }
        const Vec2 front = stroke->segments().back().to;
        auto canvas = std::make_shared<SegmentCanvas>();
        RenderQueue revealed;
        revealed.beginClip(0, 1.0f, false);
        revealed.addCanvas(0, canvasOf(canvas, {stroke}));
        revealed.beginClipContent();
        revealed.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, kBlack));
        revealed.endClip();
        beginFrame();
        renderer().resetStats();
        renderer().renderQueue(revealed);
        EXPECT_EQ(renderer().stats().clipGroups, 1u);
        const Image reveal = renderer().readPixels();
        // The same stroke drawn in black, straight into the frame.
        std::vector<Segment> ink(stroke->segments());
        for (Segment& s : ink) s.color = {0, 0, 0, 1};
        RenderQueue drawn;
        drawn.addSegments(0, AffineTransform(), ink.data(), ink.size(), 1.0f);
        beginFrame();
        renderer().renderQueue(drawn);
        const Image direct = renderer().readPixels();
        int worst = 0, softFront = 0, shown = 0;
        for (int y = 0; y < reveal.height(); ++y)
            for (int x = 0; x < reveal.width(); ++x) {
                const Color4B a = reveal.pixel(x, y), b = direct.pixel(x, y);
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                shown += a.r < 128;
                // Across the round front end, beyond the segment before it.
                const float dx = static_cast<float>(x) + 0.5f - front.x;
                const float dy = static_cast<float>(reveal.height() - y) - 0.5f - front.y;
                if (dx > 0 && dx * dx + dy * dy < 12.0f * 12.0f) softFront += a.r > 24 && a.r < 232;
            }
        EXPECT_GT(shown, 5000);
        EXPECT_LE(worst, 3) << "the reveal's edges are the stroke's own";
        EXPECT_GE(softFront, 4) << "the front end is antialiased, not cut pixel by pixel";
        EXPECT_TRUE(colorNear(pixelAt(reveal, 150.3f + 350.0f, 600), kWhite, 0));
    }
}

// The newest stroke is baked in whole batches and the rest drawn directly: drawn on
// its own or as a clip's stencil, it looks as when every segment is baked, a frame
// that adds to the tail bakes nothing, and a full batch is baked once. A canvas that
// masks its group keeps no tail: every new segment is baked at once.
TEST_F(RendererTest, ALiveTailShowsAsIfBakedAndBakesOnlyWholeBatches) {
    const std::size_t batch = SegmentCanvas::kBatch;
    RefPtr<Texture2D> picture(whitePicture());
    const Segment offscreen{{-500, -500}, {-500, -500}, 1, {1, 1, 1, 1}};
    enum class Use { Own, Stencil, Mask };
    for (const Use use : {Use::Own, Use::Stencil, Use::Mask}) {
        SCOPED_TRACE(use == Use::Own ? "drawn on its own" : use == Use::Stencil ? "as a clip's stencil" : "as a mask");
        const bool clipped = use != Use::Own, whole = use == Use::Mask;
        auto stroke = std::make_shared<SegmentBuffer>();
        auto addSegments = [&](std::size_t upTo) {
            for (std::size_t i = stroke->size(); i < upTo; ++i) {
                const float x = 150.0f + static_cast<float>(i % 200) * 4, y = 120.0f + static_cast<float>(i / 200) * 90;
                stroke->add({{x, y}, {x + 4, y + ((i % 9) < 4 ? 6.0f : -6.0f)}, 7, {0.2f, 0.9f, 0.4f, 0.8f}});
            }
        };
        addSegments(batch + 40);
        auto frame = [&](const std::shared_ptr<SegmentCanvas>& canvas, bool liveTails) {
            renderer().setLiveTails(liveTails);
            RenderQueue queue;
            queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {40, 40, 90, 255}));
            if (clipped) queue.beginClip(0, 1.0f, false);
            queue.addCanvas(0, canvasOf(canvas, {stroke}));
            if (clipped) {
                queue.beginClipContent();
                queue.addQuad(0, picture.get(), rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
                // Content that is not a quad: the group draws its stencil.
                if (use == Use::Stencil) queue.addSegments(0, AffineTransform(), &offscreen, 1, 1.0f);
                queue.endClip();
            }
            beginFrame();
            renderer().resetStats();
            renderer().renderQueue(queue);
            return renderer().readPixels();
        };
        const std::size_t offscreenSegments = use == Use::Stencil ? 1 : 0;
        const Image baked = frame(std::make_shared<SegmentCanvas>(), false);
        EXPECT_EQ(renderer().stats().directSegments, offscreenSegments);
        auto live = std::make_shared<SegmentCanvas>();
        const Image withTail = frame(live, true);
        EXPECT_EQ(renderer().stats().segmentsBaked, whole ? batch + 40 : batch);
        EXPECT_EQ(renderer().stats().directSegments, (whole ? 0u : 40u) + offscreenSegments);
        int differing = 0, shown = 0;
        for (int y = 0; y < baked.height(); ++y)
            for (int x = 0; x < baked.width(); ++x) {
                differing += colorNear(baked.pixel(x, y), withTail.pixel(x, y), 2) ? 0 : 1;
                shown += baked.pixel(x, y).g > 60 || baked.pixel(x, y).r > 60;
            }
        EXPECT_GT(shown, static_cast<int>(batch + 40) * 60);
        EXPECT_LE(differing, shown / 200) << "edge pixels may round differently, nothing more";
        addSegments(batch + 41);
        frame(live, true);
        EXPECT_EQ(renderer().stats().segmentsBaked, whole ? 1u : 0u) << "a frame that only adds to the tail";
        EXPECT_EQ(renderer().stats().directSegments, (whole ? 0u : 41u) + offscreenSegments);
        addSegments(2 * batch);
        frame(live, true);
        EXPECT_EQ(renderer().stats().segmentsBaked, whole ? batch - 41 : batch) << "the second batch, once";
        EXPECT_EQ(renderer().stats().directSegments, offscreenSegments);
    }
    renderer().setLiveTails(true);
}

// A tail drawn into a stencil far from the baked part is cleared with the group: a
// later clip group at the same depth never shows through it.
TEST_F(RendererTest, ALiveTailInAStencilStaysInItsGroup) {
    auto stroke = std::make_shared<SegmentBuffer>();
    for (std::size_t i = 0; i < SegmentCanvas::kBatch; ++i)
        stroke->add({{100.0f + static_cast<float>(i % 50) * 2, 100}, {102.0f + static_cast<float>(i % 50) * 2, 100}, 6, {1, 1, 1, 1}});
    for (int i = 0; i < 5; ++i) stroke->add({{1000.0f + i * 5, 500}, {1005.0f + i * 5, 500}, 6, {1, 1, 1, 1}});
    const Segment small{{300, 300}, {310, 300}, 6, {1, 1, 1, 1}};
    const Segment offscreen{{-500, -500}, {-500, -500}, 1, {1, 1, 1, 1}};
    RefPtr<Texture2D> picture(whitePicture());
    RenderQueue queue;
    queue.beginClip(0, 1.0f, false);
    queue.addCanvas(0, canvasOf(std::make_shared<SegmentCanvas>(), {stroke}));
    queue.beginClipContent();
    queue.addQuad(0, picture.get(), rectQuad({0, 0, 1136, 640}, {0, 255, 0, 255}));
    // Content that is not a quad: the group draws its stencil, tail and all.
    queue.addSegments(0, AffineTransform(), &offscreen, 1, 1.0f);
    queue.endClip();
    queue.beginClip(0, 1.0f, false);
    queue.addSegments(0, AffineTransform(), &small, 1, 1.0f);
    queue.beginClipContent();
    queue.addQuad(0, picture.get(), rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
    queue.endClip();
    beginFrame();
    renderer().resetStats();
    renderer().renderQueue(queue);
    EXPECT_EQ(renderer().stats().directSegments, 5u + 1u + 1u) << "the tail, the off-screen dot, the small stencil";
    const Image frame = renderer().readPixels();
    EXPECT_TRUE(colorNear(pixelAt(frame, 1010, 500), {0, 255, 0, 255}, 1)) << "the tail reveals its own group only";
    EXPECT_TRUE(colorNear(pixelAt(frame, 150, 100), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 305, 300), {255, 0, 0, 255}, 1));
}

TEST_F(RendererTest, AlphaThresholdDecidesWhetherTransparentStencilPixelsCount) {
    RefPtr<Texture2D> stencil(halfOpaquePicture());
    // One row per setting, with what should show over the picture's opaque left half, over its
    // transparent right half and outside it.
    struct Case {
        float threshold;
        bool inverted;
        bool leftShows, rightShows, outsideShows;
    } cases[] = {
        {0.0f, false, true, false, false},  // only the opaque part clips in
        {1.0f, false, true, true, false},   // the whole rectangle counts
        {0.0f, true, false, true, true},    // inverted: everything but the opaque part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << (c.inverted ? " inverted" : ""));
        RenderQueue queue;
        queue.beginClip(0, c.threshold, c.inverted);
        // Stretched over x = 400 to 600, the picture is opaque up to 500. The probes at 450, 550
        // and 100 therefore hit the opaque half, the transparent half and the outside.
        queue.addQuad(0, stencil.get(), rectQuad({400, 200, 200, 200}, {255, 255, 255, 255}));
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
        queue.endClip();
        beginFrame();
        renderer().renderQueue(queue);
        const Image frame = renderer().readPixels();
        const Color4B red{255, 0, 0, 255};
        EXPECT_TRUE(colorNear(pixelAt(frame, 450, 300), c.leftShows ? red : kBlack, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 550, 300), c.rightShows ? red : kBlack, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 100, 100), c.outsideShows ? red : kBlack, 1));
    }
}

TEST_F(RendererTest, NestedClipsIntersectWhicheverWayEachIsDrawn) {
    // A rectangle given as one quad takes the scissor path, as two quads the stencil.
    auto stencilRect = [](RenderQueue& queue, const Rect& r, bool split) {
        if (!split) {
            queue.addQuad(0, nullptr, rectQuad(r, {255, 255, 255, 255}));
            return;
        }
        // The halves meet at midX, so together they cover the same area as the single quad.
        queue.addQuad(0, nullptr, rectQuad({r.minX(), r.minY(), r.size.width / 2, r.size.height}, {255, 255, 255, 255}));
        queue.addQuad(0, nullptr, rectQuad({r.midX(), r.minY(), r.size.width / 2, r.size.height}, {255, 255, 255, 255}));
    };
    for (int combo = 0; combo < 4; ++combo) {
        // Bit 0 picks the outer path and bit 1 the inner one, so 0 to 3 gives all four pairings;
        // 2, for example, is scissor outside and stencil inside.
        const bool outerSplit = combo & 1, innerSplit = combo & 2;
        SCOPED_TRACE(::testing::Message() << "outer " << (outerSplit ? "stencil" : "scissor") << ", inner "
                                          << (innerSplit ? "stencil" : "scissor"));
        RenderQueue queue;
        queue.beginClip(0, 1.0f, false);
        // The outer clip spans x = 0 to 600 and the inner one 400 to 1136. Only 400 to 600 is in
        // both, so 500 is blue while 300 and 700 each fail one of them.
        stencilRect(queue, {0, 0, 600, 640}, outerSplit);
        queue.beginClipContent();
        queue.beginClip(0, 1.0f, false);
        stencilRect(queue, {400, 0, 736, 640}, innerSplit);
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {0, 0, 255, 255}));
        queue.endClip();
        // After the inner group the outer clip still holds.
        queue.addQuad(0, nullptr, rectQuad({0, 500, 1136, 140}, {0, 255, 0, 255}));
        queue.endClip();
        beginFrame();
        renderer().renderQueue(queue);
        const Image frame = renderer().readPixels();
        EXPECT_TRUE(colorNear(pixelAt(frame, 500, 300), {0, 0, 255, 255}, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 300, 300), kBlack, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 700, 300), kBlack, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 500, 600), {0, 255, 0, 255}, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 300, 600), {0, 255, 0, 255}, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 700, 600), kBlack, 1));
    }
}

// A canvas mask inside a clip drawn by the scissor or by the stencil: the content shows
// where both let it through, with the stroke's soft edges inside the outer clip.
TEST_F(RendererTest, ACanvasMaskInsideAnotherClipShowsOnlyWhereBothLetThrough) {
    auto stroke = std::make_shared<SegmentBuffer>();
    stroke->add({{100, 300}, {1000, 300}, 9.7f, {0, 1, 0, 1}});
    for (const bool outerSplit : {false, true}) {
        SCOPED_TRACE(outerSplit ? "outer stencil" : "outer scissor");
        RenderQueue queue;
        queue.beginClip(0, 1.0f, false);
        if (outerSplit) {
            queue.addQuad(0, nullptr, rectQuad({0, 0, 300, 640}, {255, 255, 255, 255}));
            queue.addQuad(0, nullptr, rectQuad({300, 0, 300, 640}, {255, 255, 255, 255}));
        } else {
            queue.addQuad(0, nullptr, rectQuad({0, 0, 600, 640}, {255, 255, 255, 255}));
        }
        queue.beginClipContent();
        queue.beginClip(0, 1.0f, false);
        queue.addCanvas(0, canvasOf(std::make_shared<SegmentCanvas>(), {stroke}));
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
        queue.endClip();
        queue.endClip();
        beginFrame();
        renderer().renderQueue(queue);
        const Image frame = renderer().readPixels();
        EXPECT_TRUE(colorNear(pixelAt(frame, 400, 300), {255, 0, 0, 255}, 1));
        EXPECT_TRUE(colorNear(pixelAt(frame, 800, 300), kBlack, 0)) << "outside the outer clip";
        EXPECT_TRUE(colorNear(pixelAt(frame, 400, 330), kBlack, 0)) << "outside the stroke";
        // Across the stroke's upper edge (y 309.7): a soft pixel between red and black.
        int soft = 0;
        for (int y = 305; y < 316; ++y) {
            const Color4B c = pixelAt(frame, 400.5f, static_cast<float>(y) + 0.5f);
            soft += c.r > 8 && c.r < 247;
        }
        EXPECT_GE(soft, 1);
    }
}

TEST_F(RendererTest, RectangleClipsMatchTheStencilPixelForPixel) {
    // One axis-aligned quad takes the scissor path; the same rectangle as two quads
    // goes through the stencil. Fractional edges must land on the same pixels, also
    // when nested inside a stencil clip and around one.
    const Rect r(100.3f, 50.7f, 200.45f, 120.2f);
    // This one reaches past the first to the right and below, so the nested clip has to be an
    // intersection and not just the inner rectangle.
    const Rect inner(150.5f, 20.0f, 300.0f, 100.0f);
    // Only the outer clip changes its path. The inner one is a single quad in both runs, so it is
    // nested once in a scissor clip and once in a stencil clip.
    auto draw = [&](bool split, Vec2 pixels) {
        RenderQueue queue;
        queue.beginClip(0, 1.0f, false);
        if (split) {
            queue.addQuad(0, nullptr, rectQuad({r.minX(), r.minY(), r.size.width / 2, r.size.height}, kBlack));
            queue.addQuad(0, nullptr, rectQuad({r.midX(), r.minY(), r.size.width / 2, r.size.height}, kBlack));
        } else {
            queue.addQuad(0, nullptr, rectQuad(r, kBlack));
        }
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {255, 0, 0, 255}));
        queue.beginClip(0, 1.0f, false);
        queue.addQuad(0, nullptr, rectQuad(inner, kBlack));
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {0, 255, 0, 255}));
        queue.endClip();
        queue.endClip();
        renderer().beginFrame(static_cast<int>(pixels.x), static_cast<int>(pixels.y), Size(1136, 640));
        renderer().renderQueue(queue);
        return renderer().readPixels();
    };
    // The first size has one pixel per point. The second scales by about 1.69, which puts the same
    // edges at other fractions of a pixel.
    for (Vec2 pixels : {Vec2(1136, 640), Vec2(1920, 1080)}) {
        const Image scissored = draw(false, pixels);
        const Image stenciled = draw(true, pixels);
        ASSERT_EQ(scissored.byteSize(), stenciled.byteSize());
        // No tolerance here: every byte must match. std::equal is given no end for the second
        // image, so the sizes have to be asserted equal first.
        EXPECT_TRUE(std::equal(scissored.data(), scissored.data() + scissored.byteSize(), stenciled.data()));
        // (120, 100) is in the outer rectangle but left of the inner, so red; (200, 100) is in
        // both, so green; (200, 40) is in the inner but below the outer, so black.
        EXPECT_TRUE(colorNear(pixelAt(scissored, 120, 100), {255, 0, 0, 255}, 0));
        EXPECT_TRUE(colorNear(pixelAt(scissored, 200, 100), {0, 255, 0, 255}, 0));
        EXPECT_TRUE(colorNear(pixelAt(scissored, 200, 40), kBlack, 0));
    }
}

TEST_F(RendererTest, SiblingClipGroupsNeverSeeEachOthersStencil) {
    // A horizontal stroke of radius 15, so the bands used here, at least 100 apart, never overlap.
    auto band = [](float y) {
        auto b = std::make_shared<SegmentBuffer>();
        b->add({{100, y}, {1000, y}, 15, {1, 1, 1, 1}});
        return b;
    };
    const auto a = band(100), b = band(300), inv = band(500), d = band(200);
    RenderQueue queue;
    // Queues a whole group whose content covers the canvas, so its stencil alone limits where the
    // colour lands.
    auto group = [&](const std::shared_ptr<SegmentBuffer>& stencil, bool inverted, Color4B colour) {
        queue.beginClip(0, 1.0f, inverted);
        queue.addSegments(0, AffineTransform(), stencil->segments().data(), stencil->size(), 1.0f);
        queue.beginClipContent();
        queue.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, colour));
        queue.endClip();
    };
    group(a, false, {255, 0, 0, 255});
    group(b, false, {0, 255, 0, 255});
    // Inverted, this paints blue over all but the band at 500, and so over the red and green bands
    // drawn before it.
    group(inv, true, {0, 0, 255, 255});
    // Drawn last and seen only at y = 200. A mark left by an earlier group would let yellow show
    // at 100, 300 or 500 too.
    group(d, false, {255, 255, 0, 255});
    beginFrame();
    renderer().renderQueue(queue);
    const Image frame = renderer().readPixels();
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 200), {255, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 100), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 300), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 500, 500), kBlack, 1)) << "inside the inverted stencil nothing draws";
    // The band starts at x = 100 and its cap reaches 85, so this point is outside the stencil and
    // gets the blue.
    EXPECT_TRUE(colorNear(pixelAt(frame, 50, 500), {0, 0, 255, 255}, 1));
    // The next frame starts from a clean stencil too.
    RenderQueue second;
    second.beginClip(0, 1.0f, false);
    second.addSegments(0, AffineTransform(), d->segments().data(), d->size(), 1.0f);
    second.beginClipContent();
    second.addQuad(0, nullptr, rectQuad({0, 0, 1136, 640}, {255, 255, 255, 255}));
    second.endClip();
    beginFrame();
    renderer().renderQueue(second);
    // The same queue a second time within one frame: the first pass must leave no marks that alter
    // the second.
    renderer().renderQueue(second);
    const Image again = renderer().readPixels();
    EXPECT_TRUE(colorNear(pixelAt(again, 500, 200), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(again, 500, 100), kBlack, 1));
}

TEST_F(RendererTest, GlobalZOrderSortsAcrossTheQueueButNotOutOfAClipGroup) {
    RenderQueue queue;
    queue.addQuad(100, nullptr, rectQuad({100, 100, 200, 200}, {255, 0, 0, 255}));  // first, but in front
    queue.addQuad(0, nullptr, rectQuad({150, 150, 200, 200}, {0, 255, 0, 255}));
    queue.addQuad(0, nullptr, rectQuad({600, 100, 200, 200}, {0, 0, 255, 255}));
    queue.addQuad(0, nullptr, rectQuad({650, 150, 200, 200}, {255, 255, 0, 255}));  // equal z: later on top
    queue.beginClip(-1, 1.0f, false);  // the whole group draws first, despite its content's z
    queue.addQuad(0, nullptr, rectQuad({400, 400, 100, 100}, {255, 255, 255, 255}));
    queue.beginClipContent();
    // If z were compared across the whole queue, 500 would put this above the cyan quad. Inside
    // the group it counts only among the group's own content.
    queue.addQuad(500, nullptr, rectQuad({400, 400, 100, 100}, {255, 0, 255, 255}));
    queue.endClip();
    queue.addQuad(0, nullptr, rectQuad({450, 450, 100, 100}, {0, 255, 255, 255}));
    beginFrame();
    renderer().renderQueue(queue);
    const Image frame = renderer().readPixels();
    // All five probes but (320, 320) lie where two coloured quads overlap, so they show the order.
    // That one is just past the red square and proves that the green was drawn.
    EXPECT_TRUE(colorNear(pixelAt(frame, 200, 200), {255, 0, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 320, 320), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 700, 200), {255, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 425, 425), {255, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 475, 475), {0, 255, 255, 255}, 1));
}

TEST_F(RendererTest, ExactFitPutsTheCanvasCentreAtTheScreenCentre) {
    RenderQueue queue;
    // Centred on (568, 320), the middle of the canvas, so it must straddle the middle of the
    // screen at (960, 540).
    queue.addQuad(0, nullptr, rectQuad({566, 318, 4, 4}, {255, 255, 255, 255}));
    queue.addQuad(0, nullptr, rectQuad({1132, 636, 4, 4}, {255, 0, 0, 255}));
    beginFrame(1920, 1080);
    renderer().renderQueue(queue);
    const Image frame = renderer().readPixels();
    ASSERT_EQ(frame.width(), 1920);
    // frame.pixel() takes framebuffer pixels with row 0 at the top, unlike pixelAt(), which takes
    // design points. The square spans about 956.6 to 963.4 across, so both pixels beside the
    // centre are white.
    EXPECT_TRUE(colorNear(frame.pixel(960, 540), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(colorNear(frame.pixel(959, 539), {255, 255, 255, 255}, 0));
    EXPECT_TRUE(colorNear(frame.pixel(960, 530), kBlack, 0));  // 4 points are 6.75 pixels high
    // The canvas's top right corner is the last pixel of the first row. The red square starts near
    // x = 1913, so 1910 is still black.
    EXPECT_TRUE(colorNear(frame.pixel(1919, 0), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(frame.pixel(1910, 0), kBlack, 0));
}

TEST_F(RendererTest, UndoOfTheLastStrokeComesFromASnapshotAndClearIsFree) {
    auto canvas = std::make_shared<SegmentCanvas>();
    std::vector<std::shared_ptr<SegmentBuffer>> strokes;
    const Color4F colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // The strokes lie 10 apart with radius 8, so each covers a strip of the one before. Undoing
    // the blue must bring back green that it had painted over.
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<SegmentBuffer>();
        for (int k = 0; k < 50; ++k)
            s->add({{100.0f + k * 4, 100.0f + i * 10}, {104.0f + k * 4, 100.0f + i * 10}, 8, colours[i]});
        strokes.push_back(s);
        // Each stroke arrives in a frame of its own, as touches do.
        RenderQueue queue;
        queue.addCanvas(0, canvasOf(canvas, strokes));
        beginFrame();
        renderer().renderQueue(queue);
    }
    const Image before = renderer().readPixels();
    EXPECT_TRUE(colorNear(pixelAt(before, 200, 120), {0, 0, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(before, 200, 110), {0, 255, 0, 255}, 1));
    // Not reset again below, so the final rebuild count covers the undo and the clear together.
    renderer().resetStats();

    // The canvas still holds three strokes while the next run lists two. It has to notice that the
    // last is gone and go back to the picture from before it.
    strokes.pop_back();  // undo
    RenderQueue queue;
    queue.addCanvas(0, canvasOf(canvas, strokes));
    beginFrame();
    renderer().renderQueue(queue);
    const Image after = renderer().readPixels();
    EXPECT_EQ(renderer().stats().snapshotRestores, 1u);
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
    // The restored picture already holds both remaining strokes, so nothing is baked again.
    EXPECT_EQ(renderer().stats().segmentsBaked, 0u);
    EXPECT_TRUE(colorNear(pixelAt(after, 200, 110), {0, 255, 0, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(after, 200, 100), {255, 0, 0, 255}, 1));
    // The green stroke ends at y = 118, so 121 was blue alone and is now empty.
    EXPECT_TRUE(colorNear(pixelAt(after, 200, 121), kBlack, 1));

    // A run without any buffers shows an empty canvas, and that must not cost a rebuild either.
    strokes.clear();
    RenderQueue empty;
    empty.addCanvas(0, canvasOf(canvas, strokes));
    beginFrame();
    renderer().renderQueue(empty);
    EXPECT_TRUE(colorNear(pixelAt(renderer().readPixels(), 200, 100), kBlack, 1));
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
}

TEST_F(RendererTest, CanvasKeepsItsContentWhenItGrowsAndRebuildsAfterAClear) {
    auto canvas = std::make_shared<SegmentCanvas>();
    auto stroke = std::make_shared<SegmentBuffer>();
    stroke->add({{100, 100}, {120, 100}, 6, {1, 1, 1, 1}});
    auto frameWith = [&] {
        RenderQueue queue;
        queue.addCanvas(0, canvasOf(canvas, {stroke}));
        beginFrame();
        renderer().renderQueue(queue);
        return renderer().readPixels();
    };
    frameWith();
    // Far from the first segment, so the baked area has to grow and carry over what it already
    // holds.
    stroke->add({{900, 500}, {1000, 500}, 6, {1, 0, 0, 1}});
    Image frame = frameWith();
    EXPECT_TRUE(colorNear(pixelAt(frame, 110, 100), {255, 255, 255, 255}, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 950, 500), {255, 0, 0, 255}, 1));
    EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);

    // The buffer is the same object but now holds one new segment where two had been baked.
    // Recognising the buffer is not enough: the canvas must drop both old segments.
    stroke->clear();
    stroke->add({{500, 300}, {520, 300}, 6, {0, 1, 0, 1}});
    frame = frameWith();
    EXPECT_TRUE(colorNear(pixelAt(frame, 110, 100), kBlack, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 950, 500), kBlack, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 510, 300), {0, 255, 0, 255}, 1));
}

// The largest difference of any channel of any pixel (256 when the sizes differ).
int largestDifference(const Image& a, const Image& b) {
    // No two bytes differ by more than 255, so 256 fails any tolerance, and the loop below never
    // reads past the smaller image.
    if (a.width() != b.width() || a.height() != b.height()) return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.byteSize(); ++i) most = std::max(most, std::abs(a.data()[i] - b.data()[i]));
    return most;
}

// A long stroke that begins among the others and runs out past them grows the canvas
// after its first batch is baked; undoing it, and then the stroke before it, gives back
// exactly the frames from before, from snapshots taken before the growth. The old way
// (snapshots dropped on a growth) redraws instead, which shows that the case does grow
// past its snapshots. Where texels land on pixels the frames are the same to the bit;
// at a scale between (1920 x 1080) the texture's filtering of a grown rectangle may
// round an edge pixel the other way.
TEST_F(RendererTest, UndoAfterAStrokeThatGrowsTheCanvasShowsExactlyWhatWasThere) {
    struct Case {
        int width, height;
        bool keep;
        int tolerance;
    };
    for (const Case c : {Case{1136, 640, true, 0}, Case{2272, 1280, true, 0}, Case{1920, 1080, true, 1},
                         Case{1136, 640, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.keep ? " kept" : " dropped"));
        // The last case turns this off, to prove that the strokes below really do outgrow the
        // snapshots.
        renderer().setSnapshotsKeptOnGrowth(c.keep);
        auto canvas = std::make_shared<SegmentCanvas>();
        std::vector<std::shared_ptr<SegmentBuffer>> strokes;
        auto frame = [&](bool read) {
            RenderQueue queue;
            CanvasRun run = canvasOf(canvas, strokes);
            // Texels per design point on each axis, to match the framebuffer: 2272 / 1136 = 2,
            // while 1920 / 1136 is about 1.69 and 1080 / 640 is 1.6875.
            run.density = {static_cast<float>(c.width) / 1136.0f, static_cast<float>(c.height) / 640.0f};
            queue.addCanvas(0, std::move(run));
            beginFrame(c.width, c.height);
            renderer().renderQueue(queue);
            // Most frames are drawn only to advance the canvas, so the pixels are read back on
            // request and the image is empty otherwise.
            return read ? renderer().readPixels() : Image();
        };
        const Color4F colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
        std::vector<Image> before;  // the frame before each stroke
        Rect grownFrom;
        for (int i = 0; i < 4; ++i) {
            // Only the frames before the last two strokes are compared later. The first two
            // entries are empty images that keep the index equal to the stroke number.
            before.push_back(frame(i >= 2));
            if (i == 3) grownFrom = canvas->rect();
            auto s = std::make_shared<SegmentBuffer>();
            // Listed while still empty. The list shares the buffer, so the frames drawn inside the
            // loop show the stroke growing.
            strokes.push_back(s);
            // 300 segments among the others; the last stroke then runs 300 more out to
            // the top right.
            for (int k = 0; k < 600; ++k) {
                const float t = static_cast<float>(k);
                // Only the second half of the fourth stroke leaves the others: k = 300 starts at
                // (550, 320) and k = 599 reaches (998.5, 619). All else begins between x = 400 and
                // 550.
                const bool out = i == 3 && k >= 300;
                const Vec2 p = out ? Vec2{550.0f + 1.5f * (t - 300), 320.0f + (t - 300)}
                                   : Vec2{400.0f + 0.25f * t, 300.0f + i * 12.0f + 8.0f * std::sin(t * 0.1f)};
                s->add({p, p + Vec2{1.5f, 1.0f}, 6, colours[i]});
                // Six frames per stroke, after 100, 200 and so on up to 600 segments, so the
                // growth comes after earlier parts of the stroke were drawn.
                if (k % 100 == 99) frame(false);  // a finger's segments come a few at a time
            }
        }
        frame(false);
        // If the canvas had not grown, the comparisons below would prove nothing about growth.
        ASSERT_GT(canvas->rect().maxX(), grownFrom.maxX());  // the last stroke grew the canvas

        // From here on the counters cover the two undo frames only, hence exactly two restores
        // when the snapshots are kept.
        renderer().resetStats();
        strokes.pop_back();
        const Image undone = frame(c.keep);
        strokes.pop_back();
        const Image undoneTwice = frame(c.keep);
        if (c.keep) {
            EXPECT_EQ(renderer().stats().canvasRebuilds, 0u);
            EXPECT_EQ(renderer().stats().snapshotRestores, 2u);
            EXPECT_EQ(renderer().stats().segmentsBaked, 0u);
            // Removing stroke 3 must give the frame stored just before it was added; removing
            // stroke 2 as well gives the one stored before that.
            EXPECT_LE(largestDifference(undone, before[3]), c.tolerance);
            EXPECT_LE(largestDifference(undoneTwice, before[2]), c.tolerance);
        } else {
            // Without its snapshots the canvas can only go back by redrawing, so at least one
            // rebuild must be counted.
            EXPECT_GE(renderer().stats().canvasRebuilds, 1u);
        }
    }
}

// Opaque pictures and colours are drawn without blending, and an opaque quad over the
// whole frame first stands in for the colour clear: the pixels must be the same as
// blending everything over a cleared frame.
TEST_F(RendererTest, OpaqueQuadsDrawTheSamePixelsAsBlendingThem) {
    // Nearly every texel has its own colour, so a shifted or wrongly filtered picture would show
    // up. The largest values, 63 * 4 = 252 and 31 * 8 = 248, still fit a byte.
    Image shades(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            shades.setPixel(x, y, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 8), 90, 255});
    RefPtr<Texture2D> opaque(Texture2D::create(shades));
    Image holed = shades;
    // One transparent pixel is enough for the whole picture to need blending.
    holed.setPixel(10, 10, {0, 0, 0, 0});
    RefPtr<Texture2D> notOpaque(Texture2D::create(holed));
    ASSERT_TRUE(opaque->opaque());
    ASSERT_FALSE(notOpaque->opaque());
    auto stroke = std::make_shared<SegmentBuffer>();
    stroke->add({{300, 300}, {700, 350}, 40, {1, 1, 1, 1}});
    RenderQueue queue;
    // Opaque, first and over the whole frame: the one quad here that can replace the colour clear.
    queue.addQuad(0, opaque.get(), rectQuad({0, 0, 1136, 640}, premultipliedColor(Color3B::kWhite, 1.0f)));
    queue.addQuad(0, opaque.get(), rectQuad({100, 80, 300, 200}, premultipliedColor(Color3B{200, 120, 40}, 1.0f)));
    // The picture is opaque but is drawn at half strength, so it still has to be blended and is
    // not among the four counted below.
    queue.addQuad(0, opaque.get(), rectQuad({150, 120, 300, 200}, premultipliedColor(Color3B::kWhite, 0.5f)));
    queue.addQuad(0, notOpaque.get(), rectQuad({500, 60, 200, 200}, premultipliedColor(Color3B::kWhite, 1.0f)));
    queue.addQuad(0, nullptr, rectQuad({800, 400, 200, 100}, {10, 200, 30, 255}));
    // Without a texture the alpha of the colour decides: 128 is blended, while the 255 of the quad
    // before is not.
    queue.addQuad(0, nullptr, rectQuad({850, 420, 200, 100}, {0, 0, 100, 128}));
    queue.beginClip(0, 1.0f, false);
    queue.addSegments(0, AffineTransform(), stroke->segments().data(), stroke->size(), 1.0f);
    queue.beginClipContent();
    queue.addQuad(0, opaque.get(), rectQuad({250, 250, 600, 200}, premultipliedColor(Color3B{90, 200, 255}, 1.0f)));
    queue.endClip();
    renderer().setClearColor({0.2f, 0.9f, 0.4f, 1});
    Image frames[2];
    std::size_t opaqueQuads[2], skipped[2];
    // Round 0 blends everything and is the reference; round 1 uses the shortcuts on the very same
    // queue.
    for (int on = 0; on < 2; ++on) {
        renderer().setOpaqueCompositing(on == 1);
        renderer().resetStats();
        beginFrame();
        renderer().renderQueue(queue);
        frames[on] = renderer().readPixels();
        renderer().endFrame();
        opaqueQuads[on] = renderer().stats().opaqueQuads;
        skipped[on] = renderer().stats().colourClearsSkipped;
    }
    ASSERT_EQ(frames[0].byteSize(), frames[1].byteSize());
    // Compared byte for byte, since leaving out a blend that changes nothing may not alter even a
    // rounding.
    EXPECT_EQ(0, std::memcmp(frames[0].data(), frames[1].data(), frames[0].byteSize()));
    // The background, the tinted picture, the green colour and the clipped picture.
    EXPECT_EQ(opaqueQuads[1], 4u);
    EXPECT_EQ(skipped[1], 1u);
    EXPECT_EQ(opaqueQuads[0], 0u);
    EXPECT_EQ(skipped[0], 0u);
}

// The colour clear is left out only when the first thing drawn is an opaque quad over
// every pixel; anything less leaves the clear colour where the quad does not reach.
TEST_F(RendererTest, TheColourClearStaysUnlessAnOpaqueQuadCoversTheWholeFrameFirst) {
    // A quad, whether something is drawn before it, whether the clear may be left out, and a probe
    // that tells the two outcomes apart where the quad leaves a gap.
    struct Case {
        const char* name;
        Rect rect;
        std::uint8_t alpha;
        bool segmentsFirst;
        bool skips;
        Vec2 probe;          // a design point that shows the clear colour when not skipped
        Color4B probeColour;  // what it shows
    };
    const Color4B clear{0, 0, 255, 255};
    const Color4B paper{250, 240, 200, 255};
    const Case cases[] = {
        {"whole frame", {0, 0, 1136, 640}, 255, false, true, {0.5f, 0.5f}, paper},
        {"beyond the frame", {-10, -10, 1200, 700}, 255, false, true, {1135.5f, 639.5f}, paper},
        {"one point short on the left", {1, 0, 1135, 640}, 255, false, false, {0.5f, 300}, clear},
        {"one point short at the top", {0, 0, 1136, 639}, 255, false, false, {500, 639.5f}, clear},
        {"nearly opaque", {0, 0, 1136, 640}, 254, false, false, {500, 300}, {249, 239, 199, 255}},
        {"after a segment", {0, 0, 1136, 640}, 255, true, false, {500, 300}, paper},
    };
    auto dot = std::make_shared<SegmentBuffer>();
    dot->add({{1000, 100}, {1000, 100}, 5, {1, 0, 0, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame of another colour first: a clear left out wrongly would leave it.
        renderer().setClearColor({1, 0, 0, 1});
        // A frame without any queue is still cleared, so the framebuffer is red when the case
        // begins.
        beginFrame();
        renderer().endFrame();
        renderer().setClearColor({0, 0, 1, 1});
        RenderQueue queue;
        if (c.segmentsFirst) queue.addSegments(0, AffineTransform(), dot->segments().data(), dot->size(), 1.0f);
        // Premultiplied by hand with integer division. At alpha 254 the paper colour (250, 240,
        // 200) becomes (249, 239, 199), and the blue clear adds at most 1 under it.
        const Color4B tint{static_cast<std::uint8_t>(paper.r * c.alpha / 255), static_cast<std::uint8_t>(paper.g * c.alpha / 255),
                           static_cast<std::uint8_t>(paper.b * c.alpha / 255), c.alpha};
        // z = 1 puts the quad after the segment at z = 0, which makes the segment the first thing
        // drawn in the last case.
        queue.addQuad(1, nullptr, rectQuad(c.rect, tint));
        renderer().resetStats();
        beginFrame();
        renderer().renderQueue(queue);
        const Image frame = renderer().readPixels();
        renderer().endFrame();
        EXPECT_EQ(renderer().stats().colourClearsSkipped, c.skips ? 1u : 0u);
        EXPECT_TRUE(colorNear(pixelAt(frame, c.probe.x, c.probe.y), c.probeColour, 1));
        // The centre is covered in every case. The tint's own alpha may be 254, but the finished
        // frame reads 255.
        EXPECT_TRUE(colorNear(pixelAt(frame, 568, 320), {tint.r, tint.g, tint.b, 255}, 1));
    }
}

// The storage ledger (the driver's share of the process's memory in the memory bench):
// a picture's texture, a canvas and a render target count from their creation until the
// frame that deletes their GL objects.
TEST_F(RendererTest, TheStorageLedgerCountsTexturesAndTargetsUntilTheirDeletion) {
    // The ledger is shared and may already count other storage, so each check is made relative to
    // this value.
    const std::size_t before = gpuStorage().bytes;
    RefPtr<Texture2D> picture;
    {
        AutoreleasePool scope;  // the test's reference is then the only one
        picture = Texture2D::create(Image(64, 32));
    }
    auto stroke = std::make_shared<SegmentBuffer>();
    stroke->add({{100, 100}, {150, 100}, 10, {1, 0, 0, 1}});
    auto canvas = std::make_shared<SegmentCanvas>();
    renderer().setLiveTails(false);  // the one segment is baked at once
    {
        // The queue ends with this block, so nothing it holds can keep the picture or the canvas
        // alive when they are released below.
        RenderQueue queue;
        queue.addQuad(0, picture.get(), rectQuad({0, 0, 64, 32}, premultipliedColor(Color3B::kWhite, 1.0f)));
        queue.addCanvas(0, canvasOf(canvas, {stroke}));
        beginFrame();
        renderer().renderQueue(queue);
        renderer().endFrame();
    }
    // Asked for after the frame, once the canvas has been baked and has its size. Four bytes per
    // texel, as for the picture, whose 64 x 32 pixels make 8192.
    const std::size_t canvasBytes = static_cast<std::size_t>(canvas->texelsWide()) * canvas->texelsHigh() * 4;
    EXPECT_GT(canvasBytes, 0u);
    EXPECT_EQ(gpuStorage().bytes, before + 64 * 32 * 4 + canvasBytes);
    auto target = std::make_unique<OffscreenSurface>(100, 50);
    // The target must really exist before its bytes are compared.
    ASSERT_TRUE(target->ensure());
    // Two planes of four bytes per pixel: 100 * 50 * 4 * 2 = 40000.
    EXPECT_EQ(gpuStorage().bytes, before + 64 * 32 * 4 + canvasBytes + 100 * 50 * 4 * 2);  // colour, depth + stencil
    EXPECT_GE(gpuStorage().peakBytes, gpuStorage().bytes);
    picture = nullptr;
    canvas.reset();
    target.reset();
    EXPECT_GT(gpuStorage().bytes, before);  // given back only when the GL objects go
    // An empty frame is enough to carry out the pending deletions, after which the ledger is back
    // at exactly its first value.
    beginFrame();
    renderer().endFrame();
    EXPECT_EQ(gpuStorage().bytes, before);
}

}  // namespace
}  // namespace engine
