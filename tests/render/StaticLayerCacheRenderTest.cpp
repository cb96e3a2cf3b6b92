// Frames drawn as the static layers' texture plus what moves show what the same frames
// drawn layer by layer show: after a static layer changes, after a scene change, and on
// a board whose paper carries its strokes in the texture (one fill instead of two).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/Ref.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SegmentCanvas.h"
#include "engine/render/StaticLayerCache.h"
#include "support/GLTestContext.h"
#include "support/RenderRecipes.h"

namespace engine {
namespace {

using test::rectQuad;

bool samePixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

// A picture with a pattern, so that a pixel off by one shows.
Texture2D* patternPicture(int w, int h, std::uint8_t seed, std::uint8_t alpha = 255) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, {static_cast<std::uint8_t>((x * 7 + seed) & 0xff), static_cast<std::uint8_t>((y * 5) & 0xff),
                                  static_cast<std::uint8_t>((x ^ y) & 0xff), alpha});
    return Texture2D::create(std::move(image));
}

Quad pictureQuad(const Rect& r, std::uint8_t tint = 255) {
    return rectQuad(r, {tint, tint, tint, 255});
}

class StaticLayerCacheRenderTest : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        direct_ = Renderer::create();
        ASSERT_TRUE(direct_);
        direct_->setStaticLayerCache(false);
        renderer().setStaticLayerCache(true);
    }
    void TearDown() override {
        renderer().setFrameTarget(FrameTarget::Window);
        direct_.reset();
        test::RenderTest::TearDown();
    }

    // The frame drawn by the renderer under test (cache on), then by one that draws every
    // layer (cache off): both pictures. `partial`: frames may redraw only what changed.
    // The whole surface at the design canvas's 1136 x 640: edges fall between and on
    // pixel centres.
    void drawBoth(const RenderQueue& queue, Image& cached, Image& layered, bool partial) {
        for (Renderer* r : {&renderer(), direct_.get()}) {
            r->beginFrame(test::kSurfaceWidth, test::kSurfaceHeight, Size(1136, 640), partial);
            r->renderQueue(queue);
            r->endFrame();
            (r == direct_.get() ? layered : cached) = r->readPixels();
        }
    }
    void useTarget(FrameTarget target) {
        renderer().setFrameTarget(target);
        direct_->setFrameTarget(target);
    }

    std::unique_ptr<Renderer> direct_;
};

// A screen: a background picture, two translucent panels over most of it, a row of
// buttons, and a pen over them that moves every frame.
struct Screen {
    RefPtr<Texture2D> background{patternPicture(1136, 640, 3)};
    RefPtr<Texture2D> panel{patternPicture(256, 256, 40, 140)};
    RefPtr<Texture2D> other{patternPicture(1136, 640, 99)};
    std::uint8_t panelTint = 255;
    float panelX = 0;
    bool buttonShown = true;
    bool swapped = false;
    float penX = 100;

    void fill(RenderQueue& q) const {
        q.addQuad(0, swapped ? other.get() : background.get(), pictureQuad(Rect(0, 0, 1136, 640)));
        q.addQuad(1, panel.get(), pictureQuad(Rect(panelX, 0, 1000, 600), panelTint));
        q.addQuad(2, panel.get(), pictureQuad(Rect(136, 40, 1000, 600)));
        if (buttonShown) q.addQuad(3, nullptr, rectQuad(Rect(900, 500, 120, 80), {30, 160, 60, 255}));
        q.addQuad(4, nullptr, rectQuad(Rect(penX, 300, 30, 80), {200, 40, 40, 180}));
    }
};

TEST_F(StaticLayerCacheRenderTest, AStaticLayerThatChangesShowsInTheNextFrame) {
    struct Case {
        std::string name;
        std::function<void(Screen&)> change;
    };
    const std::vector<Case> cases = {
        {"a panel is tinted", [](Screen& s) { s.panelTint = 180; }},
        {"a panel moves", [](Screen& s) { s.panelX = 40; }},
        {"a button goes", [](Screen& s) { s.buttonShown = false; }},
        {"the background picture is another", [](Screen& s) { s.swapped = true; }},
    };
    for (const FrameTarget target : {FrameTarget::Window, FrameTarget::Retained}) {
        useTarget(target);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (target == FrameTarget::Window ? " (whole frames)" : " (kept frame)"));
            Screen screen;
            Image cached, layered;
            // The layers under the pen settle and go into the texture (in a whole frame:
            // a frame redrawn in part leaves that work for later).
            for (int i = 0; i < 6; ++i) {
                screen.penX += 3;
                RenderQueue q;
                screen.fill(q);
                drawBoth(q, cached, layered, false);
                ASSERT_TRUE(samePixels(cached, layered)) << "frame " << i;
            }
            ASSERT_EQ(renderer().stats().layerEntriesCached, 4u);
            c.change(screen);
            screen.penX += 3;
            RenderQueue q;
            screen.fill(q);
            drawBoth(q, cached, layered, true);
            EXPECT_TRUE(samePixels(cached, layered));
            EXPECT_FALSE(samePixels(cached, [&] {
                Screen before;
                before.penX = screen.penX;
                RenderQueue b;
                before.fill(b);
                Image x, y;
                drawBoth(b, x, y, false);
                return y;
            }())) << "the change shows";
        }
    }
}

TEST_F(StaticLayerCacheRenderTest, AFrameAfterASceneChangeShowsNothingOfTheSceneBefore) {
    for (const FrameTarget target : {FrameTarget::Window, FrameTarget::Retained}) {
        SCOPED_TRACE(target == FrameTarget::Window ? "whole frames" : "kept frame");
        useTarget(target);
        Screen menu;
        Image cached, layered;
        for (int i = 0; i < 6; ++i) {
            menu.penX += 3;
            RenderQueue q;
            menu.fill(q);
            drawBoth(q, cached, layered, false);
        }
        ASSERT_GT(renderer().stats().layerEntriesCached, 0u);
        // The next screen: the same background, other layers over it, then other
        // layers again that settle and are cached in their turn.
        RefPtr<Texture2D> board(patternPicture(900, 500, 17, 200));
        const std::size_t onCacheBefore = renderer().stats().framesOnLayerCache;
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i) + " of the new screen");
            RenderQueue q;
            q.addQuad(0, menu.background.get(), pictureQuad(Rect(0, 0, 1136, 640)));
            q.addQuad(1, board.get(), pictureQuad(Rect(100, 60, 900, 500)));
            q.addQuad(2, board.get(), pictureQuad(Rect(140, 80, 900, 500)));
            q.addQuad(3, nullptr, rectQuad(Rect(600 + 4.0f * i, 100, 40, 40), {0, 0, 200, 255}));
            drawBoth(q, cached, layered, i % 2 == 1);
            EXPECT_TRUE(samePixels(cached, layered));
        }
        EXPECT_GT(renderer().stats().framesOnLayerCache, onCacheBefore);
        EXPECT_EQ(renderer().stats().layerEntriesCached, 3u);
    }
}

// A button that pulses drawn before a still translucent picture beside it; then it
// moves under the picture and away again.
TEST_F(StaticLayerCacheRenderTest, AStillPictureAfterAMovingButtonShowsWhatItShowsDrawnInOrder) {
    for (const FrameTarget target : {FrameTarget::Window, FrameTarget::Retained}) {
        SCOPED_TRACE(target == FrameTarget::Window ? "whole frames" : "kept frame");
        useTarget(target);
        RefPtr<Texture2D> background(patternPicture(1136, 640, 5));
        RefPtr<Texture2D> drawing(patternPicture(618, 463, 70, 160));
        std::size_t cachedFrames = 0;
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const float grow = static_cast<float>(i % 5);
            const float buttonX = i >= 12 && i < 16 ? 700 : 900;  // under the picture for a while
            RenderQueue q;
            q.addQuad(0, background.get(), pictureQuad(Rect(0, 0, 1136, 640)));
            q.addQuad(1, nullptr, rectQuad(Rect(buttonX - grow, 50 - grow, 150 + 2 * grow, 150 + 2 * grow), {200, 90, 30, 200}));
            q.addQuad(2, drawing.get(), pictureQuad(Rect(268, 81, 618, 463)));
            Image cached, layered;
            drawBoth(q, cached, layered, i % 3 == 1);
            EXPECT_TRUE(samePixels(cached, layered));
            if (renderer().stats().layerEntriesCached == 2u) ++cachedFrames;
        }
        EXPECT_GT(cachedFrames, 4u);
    }
}

// A board: the paper (a picture), then the strokes' canvas over it, then a pen.
TEST_F(StaticLayerCacheRenderTest, ThePaperWithItsStrokesInOneTextureEqualsPaperAndStrokesDrawnApart) {
    for (const FrameTarget target : {FrameTarget::Window, FrameTarget::Retained}) {
        SCOPED_TRACE(target == FrameTarget::Window ? "whole frames" : "kept frame");
        useTarget(target);
        RefPtr<Texture2D> paper(patternPicture(1136, 640, 11));
        // A canvas for each renderer: a canvas bakes its live tail by the frames it is
        // drawn in, so that one shared by two would not show the same at the same frame.
        std::shared_ptr<SegmentCanvas> canvases[2] = {std::make_shared<SegmentCanvas>(), std::make_shared<SegmentCanvas>()};
        std::vector<std::shared_ptr<SegmentBuffer>> strokes;
        auto begin = [&] { strokes.push_back(std::make_shared<SegmentBuffer>()); };
        Vec2 at{100, 100};
        // Long strokes of 12-point lines with soft edges, translucent ink among them.
        auto extend = [&](int segments) {
            for (int i = 0; i < segments; ++i) {
                const Vec2 next{at.x + 9, 60 + static_cast<float>((static_cast<int>(at.x) * 3) % 520)};
                const float alpha = strokes.size() % 3 == 2 ? 0.5f : 1.0f;
                strokes.back()->add({at, next, 6, {0.1f * static_cast<float>(strokes.size()), 0.3f, 0.8f, alpha}});
                at = next.x > 1000 ? Vec2{80, 120} : next;
            }
        };
        auto frame = [&](const std::string& what, bool partial = true) {
            SCOPED_TRACE(what);
            Image pictures[2];
            const RenderStats before = renderer().stats();
            for (int k = 0; k < 2; ++k) {
                RenderQueue q;
                q.addQuad(0, paper.get(), pictureQuad(Rect(0, 0, 1136, 640)));
                q.addCanvas(1, test::canvasOf(canvases[k], strokes));
                q.addQuad(2, nullptr, rectQuad(Rect(at.x, at.y, 20, 20), {200, 40, 40, 255}));
                Renderer* r = k == 0 ? &renderer() : direct_.get();
                r->beginFrame(test::kSurfaceWidth, test::kSurfaceHeight, Size(1136, 640), partial);
                r->renderQueue(q);
                r->endFrame();
                pictures[k] = r->readPixels();
            }
            const Image& cached = pictures[0];
            const Image& layered = pictures[1];
            EXPECT_TRUE(samePixels(cached, layered));
            return renderer().stats().quads - before.quads;
        };
        // Strokes over most of the paper: paper and strokes cover the screen 1.6 times.
        begin();
        extend(110);
        for (int i = 0; i < 5; ++i) frame("the first stroke settles", false);
        ASSERT_GE(renderer().stats().layerEntriesCached, 2u) << "paper and strokes in the texture";
        // The frame itself draws the texture and the pen: the paper and the strokes are
        // not drawn onto it again.
        std::size_t frameQuads = 0;
        for (int i = 0; i < 40; ++i) {
            if (i % 10 == 0) begin();
            extend(2);
            // Now and then a whole frame, which brings the texture up to date.
            const std::size_t quads = frame("drawing, frame " + std::to_string(i), i % 4 != 3);
            if (renderer().stats().layerEntriesCached >= 2u && target == FrameTarget::Window) frameQuads = quads;
        }
        if (target == FrameTarget::Window) {
            EXPECT_GT(frameQuads, 0u);
            // The texture, the pen, and the redrawn part's paper and strokes in the texture.
            EXPECT_LE(frameQuads, 4u);
        }
        // Undo, then clear, then a new stroke on the clean paper.
        strokes.pop_back();
        frame("undo");
        frame("after the undo");
        strokes.clear();
        frame("clear");
        begin();
        extend(5);
        frame("a stroke on the clean paper");
    }
}

}  // namespace
}  // namespace engine
