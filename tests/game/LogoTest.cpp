// The logo scene over the built resources: the hand-over to the main menu, the paper
// bursts, the sounds, the random scraps over many seeds, a damaged scene file, and Back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <set>

#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/GpuStorage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "game/app/LoadingLayer.h"
#include "game/menus/PlayGameLayer.h"
#include "support/GLTestContext.h"
#include "support/GameScreenFixture.h"
#include "support/ShellRun.h"

namespace {

constexpr int kEventFrame = 50;  // the "123" frame of the built box timeline
constexpr int kHandOverFrame = 360;

class LogoTest : public dltest::GameScreenFixture {
protected:
    LoadingLayer* start() {
        LoadingLayer* logo = LoadingLayer::create();
        EXPECT_NE(logo, nullptr);
        run(logo);
        return logo;
    }
    void event(LoadingLayer* logo, const char* name) { logo->onFrameEvent({0, name, logo->boxNode()}); }
    // Frames as the headless runner takes them: each frame's decodes are in before the next.
    void decodedFrames(int n) {
        for (int i = 0; i < n; ++i) {
            services().textures->waitForDecodes();
            frame();
        }
    }
    std::size_t scraps(LoadingLayer* logo) { return logo->outerBoxNode() ? logo->outerBoxNode()->childCount() : 0; }
};

// The scene change happens at frame 360 (6.0 s) whatever the box timeline does.
TEST_F(LogoTest, TheMenuReplacesTheLogoOnceAtSixSecondsWhateverFrameTheEventComesOn) {
    for (int extraEventAt : {-1 /* none but the timeline's */, 0, 200, 340, 359}) {
        SCOPED_TRACE(extraEventAt);
        restart();
        // Held here: the scene change releases the logo, and it is asked afterwards.
        engine::RefPtr<LoadingLayer> held(start());
        LoadingLayer* logo = held.get();
        if (extraEventAt == 0) logo->boxNode()->stopAllActions();  // the timeline never reaches "123"
        int changedAt = -1;
        for (int f = 1; f <= kHandOverFrame + 120; ++f) {
            if (f == extraEventAt) event(logo, "123");
            frame();
            if (changedAt < 0 && !dynamic_cast<LoadingLayer*>(running())) {
                changedAt = f;
                ASSERT_NE(layer<PlayGameLayer>(), nullptr);
                EXPECT_EQ(logo->handOvers(), 1);
            }
        }
        EXPECT_EQ(changedAt, kHandOverFrame);
        EXPECT_NE(layer<PlayGameLayer>(), nullptr);
        EXPECT_EQ(logo->handOvers(), 1);  // still once, two seconds on
    }
}

TEST_F(LogoTest, BackHandsOverToTheMenuAtOnceAndOnlyOnce) {
    engine::RefPtr<LoadingLayer> held(start());
    LoadingLayer* logo = held.get();
    advance(1.0f);
    ASSERT_NE(dynamic_cast<LoadingLayer*>(running()), nullptr);
    // Two presses in one frame, as a child's: one hand-over, and the menu's own Back
    // (its exit dialog) does not run.
    for (int i = 0; i < 2; ++i) {
        stage().keyPressed(engine::KeyCode::Back);
        stage().keyReleased(engine::KeyCode::Back);
    }
    frame();
    ASSERT_NE(layer<PlayGameLayer>(), nullptr);
    EXPECT_EQ(logo->handOvers(), 1);
    EXPECT_EQ(layer<PlayGameLayer>()->exitDialog(), nullptr);
    advance(6.0f);
    EXPECT_EQ(logo->handOvers(), 1) << "the 6-second mark does not hand over again";
}

TEST_F(LogoTest, OneEventFiresFourBurstsOfTwentyScrapsAndTheSoundsOnce) {
    LoadingLayer* logo = start();
    frames(kEventFrame);
    EXPECT_EQ(scraps(logo), 0u);
    EXPECT_EQ(played("Loading/sound/gb.mp3"), 1u);  // at 0.5 s
    frame();                                         // the event is reported
    frames(6);
    EXPECT_EQ(scraps(logo), 20u);  // the first burst 0.096 s after the event
    frames(18);
    EXPECT_EQ(scraps(logo), 80u);
    EXPECT_EQ(logo->burstCount(), 0);
    frames(30);
    EXPECT_EQ(scraps(logo), 80u);  // the timer stopped: no fifth burst
    advance(1.5f);
    EXPECT_EQ(scraps(logo), 0u);  // each scrap removes itself after 1.5 s
    advance(2.0f);
    EXPECT_EQ(played("Loading/sound/plimo box.mp3"), 1u);
    EXPECT_EQ(played("Loading/sound/tivorandel.mp3"), 1u);

    // A second "123": four more bursts, another "Plimo" sequence, but no sounds.
    event(logo, "123");
    frames(25);
    EXPECT_EQ(scraps(logo), 80u);
    advance(2.0f);
    EXPECT_EQ(played("Loading/sound/plimo box.mp3"), 1u);
    EXPECT_EQ(played("Loading/sound/tivorandel.mp3"), 1u);
    EXPECT_EQ(played("Loading/sound/gb.mp3"), 1u);
}

// 0.5 s; T + 1.8 s; T + 3.0 s, with T the frame on which "123" is reported. An action
// started from inside another action's step begins on the next frame, so the last sound,
// two such steps deep, may come two frames late.
TEST_F(LogoTest, TheSoundsComeAtTheirTimes) {
    start();
    const int eventReported = kEventFrame + 1;
    struct Case { const char* path; int frame; int playedAt; } cases[] = {
        {"Loading/sound/gb.mp3", 30, -1},
        {"Loading/sound/plimo box.mp3", eventReported + 108, -1},
        {"Loading/sound/tivorandel.mp3", eventReported + 180, -1},
    };
    for (int f = 1; f <= 300; ++f) {
        frame();
        for (Case& c : cases)
            if (c.playedAt < 0 && played(c.path) == 1) c.playedAt = f;
    }
    for (const Case& c : cases) {
        EXPECT_GE(c.playedAt, c.frame) << c.path;
        EXPECT_LE(c.playedAt, c.frame + 2) << c.path;
        EXPECT_EQ(played(c.path), 1u) << c.path;
    }
}

TEST_F(LogoTest, OtherEventsAndPlainFramesChangeNothing) {
    LoadingLayer* logo = start();
    frames(10);
    for (const char* name : {"", "12", "1234", "124", "Plimo"}) event(logo, name);
    frames(30);
    EXPECT_EQ(scraps(logo), 0u);
    engine::Node* plimo = find("Plimo");
    ASSERT_NE(plimo, nullptr);
    EXPECT_FALSE(plimo->isVisible());
    EXPECT_EQ(logo->numberOfRunningActions(), 0u);
}

TEST_F(LogoTest, PlimoIsLoweredByThirtyInLandscapeAndSeventyOtherwise) {
    struct Case { engine::Size visible; float lowered; } cases[] = {
        {{1136, 640}, 30}, {{640, 1136}, 70}, {{800, 800}, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible.width);
        restart();
        engine::Scene::setVisibleSize(c.visible);
        LoadingLayer* logo = start();
        engine::Node* plimo = find("Plimo");
        ASSERT_NE(plimo, nullptr);
        const float y0 = plimo->positionY();
        logo->boxNode()->stopAllActions();  // only this event
        event(logo, "123");
        EXPECT_FLOAT_EQ(plimo->positionY(), y0 - c.lowered);
        advance(1.7f);
        frame();
        EXPECT_TRUE(plimo->isVisible());
        advance(1.25f);
        EXPECT_NEAR(plimo->scale(), 1.0f, 1e-4f);
        engine::Scene::setVisibleSize({1136, 640});
    }
}

// Tints, scales and jump targets stay within their ranges, and do vary, over many seeds.
TEST_F(LogoTest, ScrapsStayWithinTheirRangesOverManySeeds) {
    const float w = 1136, h = 640;
    std::set<float> scales;
    int untinted = 0, total = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        restart();
        std::srand(seed);
        engine::seedRandom(seed);
        LoadingLayer* logo = start();
        event(logo, "123");
        frames(7);  // one burst
        ASSERT_EQ(scraps(logo), 20u);
        std::vector<engine::Sprite*> burst;
        for (engine::Node* n : logo->outerBoxNode()->children()) burst.push_back(dynamic_cast<engine::Sprite*>(n));
        for (engine::Sprite* s : burst) {
            ASSERT_NE(s, nullptr);
            s->retain();
            const engine::Color3B c = s->color();
            if (c.r == 255 && c.g == 255 && c.b == 255) {
                ++untinted;
            } else {
                EXPECT_TRUE(c.r >= 120 && c.r <= 249 && c.g >= 120 && c.g <= 249 && c.b >= 120 && c.b <= 219)
                    << int(c.r) << " " << int(c.g) << " " << int(c.b);
            }
            scales.insert(std::round(s->scaleX() * 10.0f) / 10.0f);
            EXPECT_NEAR(s->scaleX() * 10.0f, std::round(s->scaleX() * 10.0f), 1e-4f);  // the orbit leaves x alone
            ++total;
        }
        // Just before the jump ends each scrap is (nearly) at its target.
        frames(88);
        for (engine::Sprite* s : burst) {
            minX = std::min(minX, s->positionX());
            maxX = std::max(maxX, s->positionX());
            minY = std::min(minY, s->positionY());
            maxY = std::max(maxY, s->positionY());
            EXPECT_NE(s->parent(), nullptr);
        }
        frames(2);
        for (engine::Sprite* s : burst) {
            EXPECT_EQ(s->parent(), nullptr);  // removed at the end of its jump
            EXPECT_FLOAT_EQ(s->rotation(), 1500.0f);
            EXPECT_FLOAT_EQ(s->globalZOrder(), 10000.0f);
            s->release();
        }
    }
    EXPECT_EQ(scales, (std::set<float>{0.4f, 0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_GT(untinted, 0);
    EXPECT_LT(untinted, total / 4);
    const float lowX = (w - 700) / 2, lowY = h / 9;
    EXPECT_GE(minX, lowX - 1.0f);
    EXPECT_LE(maxX, lowX + 699 + 1.0f);
    EXPECT_LT(minX, lowX + 100);  // spread over the range
    EXPECT_GT(maxX, lowX + 600);
    EXPECT_GE(minY, lowY - 1.0f);
    EXPECT_LE(maxY, lowY + 199 + 1.0f);
}

// A hook that lists an image: the hand-over waits for the load's completion.
class PreloadingLogo : public LoadingLayer {
public:
    static PreloadingLogo* create() {
        auto* layer = new PreloadingLogo();
        return engine::finishCreate(layer, layer->init());
    }
    void loadingImgle(std::vector<std::string>* list) override { list->push_back("Loading/Zhi1.png"); }
};

TEST_F(LogoTest, RequestedLoadsAreCountedAndHoldTheHandOverUntilTheyComplete) {
    engine::RefPtr<PreloadingLogo> logo(PreloadingLogo::create());  // asked after the hand-over
    ASSERT_NE(logo, nullptr);
    run(logo.get());
    frames(2);
    EXPECT_EQ(logo->loadTotal(), 1);
    services().textures->waitForDecodes();
    frames(kHandOverFrame - 3);
    EXPECT_EQ(logo->loadDone(), 1);
    EXPECT_EQ(layer<PlayGameLayer>(), nullptr);  // done before the mark: wait for it
    frame();
    EXPECT_EQ(logo->loadDone(), 1);
    EXPECT_TRUE(logo->isLoadFinished());
    EXPECT_NE(layer<PlayGameLayer>(), nullptr);  // all done before the mark: at the mark
}

TEST_F(LogoTest, MissingNamedNodesAreLoggedAndSkippedAndTheMenuStillFollows) {
    ASSERT_NO_FATAL_FAILURE(restartWithRenamedNodes("Loading/LoadingLayer.csb", {"Plimo", "OuterBoxNode"}));
    engine::ScopedLogCapture log;
    LoadingLayer* logo = start();
    frames(kEventFrame + 30);
    EXPECT_EQ(scraps(logo), 0u);
    EXPECT_TRUE(log.contains("Loading/LoadingLayer.csb: no node \"OuterBoxNode\""));
    EXPECT_TRUE(log.contains("Loading/LoadingLayer.csb: no node \"Plimo\""));
    frames(kHandOverFrame - kEventFrame - 30);
    EXPECT_NE(layer<PlayGameLayer>(), nullptr);
}

// During the logo the menu's pictures are loaded ahead (outside the preload count); the
// menu finds them cached, they stop being kept at the hand-over and go with the menu.
TEST_F(LogoTest, TheMenuPicturesAreWarmedDuringTheLogoAndGoWithTheMenu) {
    const std::optional<std::vector<std::string>> pictures = engine::scenePictureFiles(PlayGameLayer::kSceneFile);
    ASSERT_TRUE(pictures.has_value());
    ASSERT_GE(pictures->size(), 13u);  // the background and six buttons' two pictures
    engine::TextureCache& textures = *services().textures;
    engine::RefPtr<LoadingLayer> logo(start());
    decodedFrames(static_cast<int>(LoadingLayer::kWarmUpSeconds * 60.0f) - 1);
    for (const std::string& p : *pictures) EXPECT_EQ(textures.textureForKey(p), nullptr) << p;
    decodedFrames(60);  // one second: well past one load a frame
    EXPECT_EQ(logo->warmUpTotal(), static_cast<int>(pictures->size()));
    EXPECT_EQ(logo->loadTotal(), 0);  // not counted as a preload
    decodedFrames(kHandOverFrame - 1 - static_cast<int>(LoadingLayer::kWarmUpSeconds * 60.0f) - 59);
    ASSERT_EQ(layer<PlayGameLayer>(), nullptr);
    std::vector<engine::RefPtr<engine::Texture2D>> warmed;
    for (const std::string& p : *pictures) {
        SCOPED_TRACE(p);
        ASSERT_NE(textures.textureForKey(p), nullptr);
        EXPECT_TRUE(textures.isPreload(p));
        warmed.emplace_back(textures.textureForKey(p));
    }
    decodedFrames(1);
    ASSERT_NE(layer<PlayGameLayer>(), nullptr);  // still at frame 360
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        SCOPED_TRACE((*pictures)[i]);
        EXPECT_EQ(textures.textureForKey((*pictures)[i]), warmed[i].get());  // the menu took the warmed ones
        EXPECT_FALSE(textures.isPreload((*pictures)[i]));
    }
    warmed.clear();
    logo = nullptr;
    stage().replaceScene(engine::Scene::create());
    frame();
    for (const std::string& p : *pictures) EXPECT_EQ(textures.textureForKey(p), nullptr) << p;
}

// With a renderer, each warmed picture gets its GPU copy as it comes, before the
// hand-over frame: the menu's first draw uploads none of them.
TEST_F(LogoTest, TheWarmedMenuPicturesHaveTheirGpuCopiesBeforeTheHandOver) {
    engine::Renderer* renderer = engine::test::sharedRenderer();
    if (!renderer) GTEST_SKIP() << engine::test::glFailure();
    const std::optional<std::vector<std::string>> pictures = engine::scenePictureFiles(PlayGameLayer::kSceneFile);
    ASSERT_TRUE(pictures.has_value());
    services().renderer = renderer;
    engine::TextureCache& textures = *services().textures;
    engine::RefPtr<LoadingLayer> logo(start());
    const std::size_t before = engine::gpuStorage().bytes;
    decodedFrames(kHandOverFrame - 1);
    ASSERT_EQ(layer<PlayGameLayer>(), nullptr);
    std::size_t bytes = 0;
    for (const std::string& p : std::set<std::string>(pictures->begin(), pictures->end())) {
        SCOPED_TRACE(p);
        engine::Texture2D* texture = textures.textureForKey(p);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->gpuName(), 0u);
        EXPECT_EQ(texture->pendingPixels(), nullptr);
        bytes += static_cast<std::size_t>(texture->pixelsWide()) * static_cast<std::size_t>(texture->pixelsHigh()) * 4;
    }
    EXPECT_EQ(engine::gpuStorage().bytes - before, bytes);  // nothing else was uploaded
    decodedFrames(1);
    EXPECT_NE(layer<PlayGameLayer>(), nullptr);  // still at frame 360
}

// A damaged or missing menu scene file: one line, no warm-up, the logo and its hand-over
// as ever.
TEST_F(LogoTest, ADamagedMenuSceneFileMeansNoWarmUpAndTheSameHandOver) {
    const std::filesystem::path resources = copyOfResources();
    for (const char* content : {"{\"version\": 1, \"root\": [", ""}) {
        SCOPED_TRACE(content);
        const std::filesystem::path file = resources / PlayGameLayer::kSceneFile;
        if (*content) std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        else std::filesystem::remove(file);
        restart(resources);
        engine::ScopedLogCapture log;
        LoadingLayer* logo = start();
        decodedFrames(kHandOverFrame - 1);
        EXPECT_EQ(logo->warmUpTotal(), 0);
        EXPECT_EQ(log.count("the menu's pictures are not warmed ahead: res/PlayGamesLayer.csb"), 1u);
        EXPECT_EQ(scraps(logo), 0u);  // the bursts came and went
        EXPECT_EQ(logo->handOvers(), 0);
        decodedFrames(1);
        EXPECT_NE(layer<PlayGameLayer>(), nullptr);
    }
}

}  // namespace
