// The headless runner over a real engine without a surface: script input reaches the
// scene's listeners at the script's canvas points, and the lifecycle stops the clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/Script.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the game: the lifecycle handlers stop and start the frame loop.
class LoopApp final : public engine::Application {
public:
    bool onLaunch() override { return true; }
    // Stopping the loop freezes the stage's frame count, which the background test compares with
    // the runner's own count.
    void onEnterBackground() override { engine::context().stage->stopFrameLoop(); }
    void onEnterForeground() override { engine::context().stage->startFrameLoop(); }
};

// Keys add a letter but no point, so points can be shorter than events and its indexes count touch
// events alone.
struct Seen {
    std::string events;                // B(egan) M(oved) E(nded), K/k back pressed/released
    std::vector<engine::Vec2> points;  // every touch location
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    HeadlessRunnerTest() {
        // This has to be set before the engine is built, so that SDL finds its dummy driver and
        // needs no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(DL_TEST_BINARY_DIR) / "headless-runner" / info->name();
        fs::remove_all(dir_);
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{dir_.string(), (dir_ / "data").string()});
        app_.attachEngine(engine_.get());
        // With a frame shaped like the canvas, a missing conversion between the two could go
        // unnoticed.
        engine_->stage().setFrameSize(568.0f, 1280.0f);  // another shape than the canvas

        scene_ = engine::Scene::create();
        engine::Node* button = engine::Node::create();
        button->setName("Home");
        button->setContentSize({40, 20});
        // The position is the corner, not the centre: with a size of 40 by 20 the centre lies at
        // (520, 110), the point the tapnode test expects.
        button->setPosition(500, 100);
        scene_->addChild(button);
        auto* touches = engine::TouchListener::create();
        // note returns true, so this listener claims the touch and hears its moves and end. It
        // does not check the position, so touches outside the button are recorded too.
        touches->onTouchBegan = [this](const engine::Touch& t) { return note('B', t); };
        touches->onTouchMoved = [this](const engine::Touch& t) { note('M', t); };
        touches->onTouchEnded = [this](const engine::Touch& t) { note('E', t); };
        engine_->services().events->addListener(touches, button);
        auto* keys = engine::KeyboardListener::create();
        keys->onKeyPressed = [this](engine::KeyCode k) { seen_.events += k == engine::KeyCode::Back ? 'K' : '?'; };
        keys->onKeyReleased = [this](engine::KeyCode k) { seen_.events += k == engine::KeyCode::Back ? 'k' : '?'; };
        engine_->services().events->addListener(keys, button);
        engine_->stage().runWithScene(scene_);
    }
    // The destructor body runs before the members are destroyed, so the app lets go of the engine
    // while the engine still exists.
    ~HeadlessRunnerTest() override { app_.attachEngine(nullptr); }

    bool note(char c, const engine::Touch& t) {
        seen_.events += c;
        seen_.points.push_back(t.location());
        return true;
    }

    // Runs a script on a new runner and returns its exit code: 0 on success, 1 when a command such
    // as an unknown node fails. The frame count is saved because the runner ends with this call.
    int play(const char* text) {
        platform::ParsedScript s = platform::parseScript(text);
        EXPECT_TRUE(s.ok());
        platform::HeadlessRunner runner(*engine_, app_, platform::HeadlessOptions{"t.script", (dir_ / "out").string()});
        const int rc = runner.run(s.commands);
        frames_ = runner.clock().frames();
        return rc;
    }

    // Points pass through a conversion between canvas and frame in floating point, so exact
    // equality would be too strict.
    static void expectNear(engine::Vec2 a, engine::Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
    }

    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    LoopApp app_;
    engine::Scene* scene_ = nullptr;
    Seen seen_;
    std::uint64_t frames_ = 0;
};

}  // namespace

TEST_F(HeadlessRunnerTest, ScriptTouchesArriveAtTheirCanvasPoints) {
    ASSERT_EQ(play("tap 100 200\ndrag 10 20 70 50 0.05\nkey back\n"), 0);
    // The literal is split by command: the tap, the drag with its three moves, and the key.
    EXPECT_EQ(seen_.events, "BE" "BMMME" "Kk");
    ASSERT_EQ(seen_.points.size(), 7u);
    expectNear(seen_.points[0], {100, 200});
    expectNear(seen_.points[1], {100, 200});
    expectNear(seen_.points[2], {10, 20});
    // The drag covers (60, 30) in three moves, so the first lands a third of the way along: (10 +
    // 20, 20 + 10) = (30, 30).
    expectNear(seen_.points[3], {30, 30});
    expectNear(seen_.points[5], {70, 50});
    expectNear(seen_.points[6], {70, 50});
    // The tap takes 2 frames and the key 1. The drag takes 5: 0.05 seconds at 60 frames per second
    // gives 3 moves, plus the began and the end.
    EXPECT_EQ(frames_, 2u + 5u + 1u);
}

TEST_F(HeadlessRunnerTest, TapnodeTapsTheCentreOfTheNamedNode) {
    ASSERT_EQ(play("tapnode Home\n"), 0);
    EXPECT_EQ(seen_.events, "BE");
    expectNear(seen_.points.at(0), {520, 110});
    EXPECT_EQ(play("tapnode Nobody\n"), 1);
}

TEST_F(HeadlessRunnerTest, NothingAdvancesInTheBackground) {
    ASSERT_EQ(play("frames 3\nbackground\nwait 1\ntap 5 5\nforeground\nframes 2\n"), 0);
    // The tap in the background is dropped with the rest of its frames.
    EXPECT_EQ(seen_.events, "");
    // The stage counts the 3 frames before the background and the 2 after it.
    EXPECT_EQ(engine_->stage().frameCount(), 5u);
    // The runner's clock goes on in the background: 3 frames, 60 for the one-second wait, 2 for
    // the dropped tap and 2 at the end make 67.
    EXPECT_EQ(frames_, 3u + 60u + 2u + 2u);
}

TEST_F(HeadlessRunnerTest, ShotsNeedASurface) {
    // Without a surface there is nothing to capture, so the command fails and must not leave a
    // file behind.
    EXPECT_EQ(play("shot a\n"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "out" / "a.png"));
}
