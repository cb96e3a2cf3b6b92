// Which layers of a frame the static-layer cache takes over, and when it lets them go:
// plans made from the records of hand-filled queues (no GL).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/StaticLayerCache.h"
#include "support/RenderRecipes.h"

namespace engine {
namespace {

const Size kDesign{1136, 640};
const std::pair<int, int> kPixels{1136, 640};
const Color4F kClear{0, 0, 0, 1};

Quad box(const Rect& r, std::uint8_t red = 200, std::uint8_t alpha = 255) {
    return test::rectQuad(r, {red, 0, 0, alpha});
}

// A background, two translucent panels over most of the screen (2.6 screens in all),
// and a pen at `penX` on top.
FrameRecord screen(float penX, std::uint8_t panelRed = 90) {
    RenderQueue q;
    q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 10));
    q.addQuad(1, nullptr, box(Rect(0, 0, 1136, 560), panelRed, 128));
    q.addQuad(2, nullptr, box(Rect(100, 0, 1036, 500), 60, 128));
    q.addQuad(3, nullptr, box(Rect(penX, 300, 30, 80), 250));
    return FrameRecord::of(q);
}

TEST(StaticLayerCacheTest, OverdrawIsTheCoveredShareOfTheScreenClippedToIt) {
    RenderQueue q;
    q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640)));
    q.addQuad(1, nullptr, box(Rect(568, 0, 1136, 640)));  // half of it off the screen
    q.beginClip(2, 1.0f, false);
    q.addQuad(0, nullptr, box(Rect(0, 0, 568, 640)));  // the clip: the left half
    q.beginClipContent();
    q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 320)));  // shows a quarter of the screen
    q.endClip();
    const FrameRecord r = FrameRecord::of(q);
    const Rect full(0, 0, 1136, 640);
    EXPECT_NEAR(estimatedOverdraw(r, full), 1.75, 1e-6);
    EXPECT_NEAR(estimatedOverdraw(r, full, 0, 1), 1.0, 1e-6);
    EXPECT_NEAR(estimatedOverdraw(r, full, 1, 3), 0.75, 1e-6);
}

TEST(StaticLayerCacheTest, ARunSteadyForItsFramesIsCachedAndKeptWhileOnlyWhatIsAboveItMoves) {
    StaticLayerCache cache;
    float pen = 100;
    // Frames 1 to 3: steady for fewer frames than asked.
    for (std::size_t i = 0; i < StaticLayerCache::kSteadyFrames; ++i) {
        const StaticLayerCache::Use use = cache.plan(screen(pen += 10), kDesign, kPixels, kClear);
        EXPECT_EQ(use.entries, 0u) << "frame " << i;
    }
    // Now the three layers under the pen have kept their commands long enough.
    StaticLayerCache::Use use = cache.plan(screen(pen += 10), kDesign, kPixels, kClear);
    EXPECT_EQ(use.entries, 3u);
    EXPECT_TRUE(use.build);
    EXPECT_GT(use.overdraw, StaticLayerCache::kWorthCovering);
    cache.drawn();
    use = cache.plan(screen(pen += 10), kDesign, kPixels, kClear);
    EXPECT_EQ(use.entries, 3u);
    EXPECT_FALSE(use.build);
    EXPECT_TRUE(use.update.empty());
}

TEST(StaticLayerCacheTest, ACachedLayerThatChangesDropsTheCacheAtOnce) {
    struct Case {
        std::string name;
        std::function<FrameRecord()> next;
        std::size_t entries;  // what the changed frame may take from the cache
    };
    const std::vector<Case> cases = {
        {"a panel changes colour", [] { return screen(500, 91); }, 0},
        {"the pen moves", [] { return screen(510); }, 3},
        {"another screen", [] {
             RenderQueue q;
             q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 20));
             q.addQuad(1, nullptr, box(Rect(0, 0, 1136, 640), 30, 100));
             return FrameRecord::of(q);
         }, 0},
        {"nothing at all", [] { return FrameRecord::of(RenderQueue()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StaticLayerCache cache;
        for (std::size_t i = 0; i <= StaticLayerCache::kSteadyFrames; ++i) cache.plan(screen(500), kDesign, kPixels, kClear);
        ASSERT_TRUE(cache.holding());
        cache.drawn();
        const StaticLayerCache::Use use = cache.plan(c.next(), kDesign, kPixels, kClear);
        EXPECT_EQ(use.entries, c.entries);
        EXPECT_EQ(cache.holding(), c.entries > 0);
    }
}

TEST(StaticLayerCacheTest, ANewSizeOrClearColourDrawsTheTextureAnew) {
    StaticLayerCache cache;
    for (std::size_t i = 0; i <= StaticLayerCache::kSteadyFrames; ++i) cache.plan(screen(500), kDesign, kPixels, kClear);
    ASSERT_TRUE(cache.holding());
    cache.drawn();
    ASSERT_FALSE(cache.plan(screen(500), kDesign, kPixels, kClear).build);
    EXPECT_TRUE(cache.plan(screen(500), kDesign, {1920, 1080}, kClear).build);
    cache.drawn();
    EXPECT_TRUE(cache.plan(screen(500), kDesign, {1920, 1080}, Color4F{1, 1, 1, 1}).build);
    cache.drawn();
    EXPECT_FALSE(cache.plan(screen(500), kDesign, {1920, 1080}, Color4F{1, 1, 1, 1}).build);
}

TEST(StaticLayerCacheTest, ThinLayersAreNotWorthCaching) {
    StaticLayerCache cache;
    auto thin = [] {
        RenderQueue q;
        q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 10));
        q.addQuad(1, nullptr, box(Rect(100, 100, 200, 100), 60, 128));
        return FrameRecord::of(q);
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cache.plan(thin(), kDesign, kPixels, kClear).entries, 0u);
}

TEST(StaticLayerCacheTest, WorkNotDrawnStaysDueForTheNextFrame) {
    StaticLayerCache cache;
    for (std::size_t i = 0; i < StaticLayerCache::kSteadyFrames; ++i) cache.plan(screen(500), kDesign, kPixels, kClear);
    // The build is asked for, but the frame draws directly (drawn() not called).
    EXPECT_TRUE(cache.plan(screen(500), kDesign, kPixels, kClear).build);
    EXPECT_TRUE(cache.plan(screen(510), kDesign, kPixels, kClear).build);
    cache.drawn();
    EXPECT_FALSE(cache.plan(screen(520), kDesign, kPixels, kClear).build);
}

// A background, a button that pulses (drawn first), a still picture beside it, and a
// pen over the picture: the picture is cached with the background, the button is not.
FrameRecord finish(int frame, float buttonX = 900) {
    RenderQueue q;
    q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 10));
    const float grow = static_cast<float>(frame % 7);
    q.addQuad(1, nullptr, box(Rect(buttonX - grow, 50 - grow, 150 + 2 * grow, 150 + 2 * grow), 120));
    q.addQuad(2, nullptr, box(Rect(268, 81, 618, 463), 40, 200));
    q.addQuad(3, nullptr, box(Rect(500 + grow, 300, 40, 40), 250));
    return FrameRecord::of(q);
}

TEST(StaticLayerCacheTest, AStillPictureDrawnAfterAMovingButtonBesideItIsCachedAndDroppedWhenTheButtonComesUnderIt) {
    StaticLayerCache cache;
    int frame = 0;
    StaticLayerCache::Use use;
    for (std::size_t i = 0; i <= StaticLayerCache::kSteadyFrames; ++i) use = cache.plan(finish(++frame), kDesign, kPixels, kClear);
    ASSERT_EQ(use.entries, 2u);
    EXPECT_EQ(use.layers, (std::vector<bool>{true, false, true, false}));
    cache.drawn();
    for (int i = 0; i < 10; ++i) {
        use = cache.plan(finish(++frame), kDesign, kPixels, kClear);
        EXPECT_EQ(use.entries, 2u);
        EXPECT_FALSE(use.build);
        cache.drawn();
    }
    // The button moves under the picture: drawn after it, it would now cover part of it.
    use = cache.plan(finish(++frame, 800), kDesign, kPixels, kClear);
    EXPECT_EQ(use.entries, 0u);
    EXPECT_FALSE(cache.holding());
}

TEST(StaticLayerCacheTest, APictureDrawnElsewhereEndsTheRun) {
    AutoreleasePool pool;
    // A render target's colour: its pixels may change under the same texture.
    class Name : public TextureUpload {
    public:
        unsigned name() const override { return 7; }
    };
    RefPtr<Texture2D> drawnElsewhere(Texture2D::createFromGpuCopy(1136, 640, std::make_unique<Name>()));
    ASSERT_TRUE(drawnElsewhere->drawnElsewhere());
    auto frame = [&] {
        RenderQueue q;
        q.addQuad(0, nullptr, box(Rect(0, 0, 1136, 640), 10));
        q.addQuad(1, drawnElsewhere.get(), box(Rect(0, 0, 1136, 640)));
        q.addQuad(2, nullptr, box(Rect(0, 0, 1136, 640), 60, 128));
        return FrameRecord::of(q);
    };
    StaticLayerCache cache;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cache.plan(frame(), kDesign, kPixels, kClear).entries, 0u);
}

}  // namespace
}  // namespace engine
