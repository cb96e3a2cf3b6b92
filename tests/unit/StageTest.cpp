/*
 * Steps a Stage one fixed frame at a time and checks when scene changes, timers, actions, touches
 * and posted tasks take effect. The fixture puts the dispatcher, queue and stage into the shared
 * context, and a render hook notes which scene was drawn. Probe scenes and actions write into
 * variables owned by the test, so results can still be read after the stage has destroyed a scene.
 * Most tests start with runWithScene, which enters the scene at once, while later changes wait for
 * a tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/IntervalAction.h"
#include "engine/app/Stage.h"
#include "engine/app/TransitionScene.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using engine::KeyCode;
using engine::Node;
using engine::Scene;
using engine::Size;
using engine::Stage;
using engine::Touch;
using engine::TouchListener;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Kept outside the scene it describes, because the destruction count is read after that scene is
// gone.
struct Counts {
    int enters = 0;
    int exits = 0;
    int destroyed = 0;
};

// A scene that counts its entries, exits and its destruction.
class ProbeScene : public Scene {
public:
    static ProbeScene* create(Counts& counts) {
        auto* s = new ProbeScene(counts);
        return engine::finishCreate(s, s->init());
    }
    void onEnter() override {
        Scene::onEnter();
        ++counts_.enters;
    }
    void onExit() override {
        Scene::onExit();
        ++counts_.exits;
    }
    ~ProbeScene() override { ++counts_.destroyed; }

private:
    explicit ProbeScene(Counts& counts) : counts_(counts) {}
    // A reference, so the counters must outlive the scene: the destructor still writes to them.
    Counts& counts_;
};

// Records the fraction it was last updated with.
class Probe : public engine::IntervalAction {
public:
    static Probe* create(float seconds, float& last) {
        auto* a = new Probe(last);
        a->initWithDuration(seconds);
        a->autorelease();
        return a;
    }
    void update(float t) override { last_ = t; }
    // The clone writes to the same float as its source. Running both would mix their fractions in
    // one variable.
    Probe* clone() const override { return create(duration(), last_); }
    Probe* reverse() const override { return nullptr; }

private:
    explicit Probe(float& last) : last_(last) {}
    float& last_;
};

// Members are destroyed in reverse order, so the stage goes before the dispatcher and queue that
// the context points to. Keep those two above it.
class StageTest : public dltest::EngineFixture {
protected:
    StageTest() {
        context.events = &events;
        context.mainQueue = &mainQueue;
        context.stage = &stage;
        stage.setRenderHook([this](Node* scene) { rendered.push_back(scene); });
    }
    // This body runs before the members are destroyed, while the pool belongs to the base and
    // would outlive them. Draining here lets scenes still held by the pool count into live
    // counters.
    ~StageTest() override { pool.drain(); }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) stage.tick(kFrame);
    }
    // A claiming listener on a new child of the scene that logs the phases it gets.
    void listenOn(Scene* scene, const std::string& name) {
        Node* n = Node::create();
        scene->addChild(n);
        auto* l = TouchListener::create();
        // Returning true claims the touch, which is what entitles the listener to the later ended
        // or cancelled call. The name is captured by value since the lambda outlives this
        // function.
        l->onTouchBegan = [this, name](const Touch&) {
            touches.push_back(name + ":began");
            return true;
        };
        l->onTouchEnded = [this, name](const Touch&) { touches.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](const Touch&) { touches.push_back(name + ":cancelled"); };
        events.addListener(l, n);
    }

    // Declared before the stage: scenes still count when the stage releases them.
    Counts a, b, c, d;
    engine::EventDispatcher events;
    engine::MainThreadQueue mainQueue;
    Stage stage;
    std::vector<Node*> rendered;
    std::vector<std::string> touches;
};

TEST_F(StageTest, ReplaceTakesEffectAtTheNextChangePointWithOneExitAndOneEnter) {
    stage.runWithScene(ProbeScene::create(a));
    EXPECT_EQ(a.enters, 1);
    ticks(1);

    // Neither request acts before the next tick. Scene b is then destroyed without ever being
    // entered, so a replaced request must not count as an enter and exit pair.
    stage.replaceScene(ProbeScene::create(b));
    stage.replaceScene(ProbeScene::create(c));  // the later request wins
    EXPECT_EQ(a.exits, 0);
    EXPECT_EQ(b.enters + c.enters, 0);
    ticks(1);
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(b.enters, 0);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(c.enters, 1);
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back(), stage.runningScene());

    // Asked from a timer, the change applies in the same frame.
    stage.runningScene()->scheduleOnce([&](float) { stage.replaceScene(ProbeScene::create(d)); }, 0.0f, "go");
    ticks(1);
    EXPECT_EQ(d.enters, 1);
    EXPECT_EQ(c.exits, 1);
    // Further frames must not repeat the change. The sum below is one enter and one exit each for
    // a and c, plus one enter for d.
    ticks(3);
    EXPECT_EQ(a.enters + a.exits + c.enters + c.exits + d.enters, 1 + 1 + 1 + 1 + 1);
    EXPECT_EQ(d.exits, 0);
}

TEST_F(StageTest, PushFreezesTheSceneBelowAndPopBringsItBack) {
    stage.runWithScene(ProbeScene::create(a));
    // A fraction never takes this value, so an action that was not updated at all would show.
    float progress = -1.0f;
    stage.runningScene()->runAction(Probe::create(1.0f, progress));
    // The first tick gives 0 and the other 30 give 30/60 = 0.5.
    ticks(31);  // the first step stands for the start
    EXPECT_NEAR(progress, 0.5f, 1e-4);

    stage.pushScene(ProbeScene::create(b));
    ticks(1);  // this frame's actions still step, before the change point
    EXPECT_EQ(a.exits, 1);
    EXPECT_EQ(a.destroyed, 0);
    EXPECT_EQ(b.enters, 1);
    // Read after the push tick, not before it, since that tick still moved the action on to 31/60.
    float frozen = progress;
    ticks(30);
    EXPECT_EQ(progress, frozen);

    stage.popScene();
    ticks(1);
    EXPECT_EQ(b.exits, 1);
    EXPECT_EQ(b.destroyed, 1);
    EXPECT_EQ(a.enters, 2);
    // At most 29 of the action's 60 frames were left at the push, so 60 ticks are enough to finish
    // it. The last update must be exactly 1, hence no tolerance.
    ticks(60);
    EXPECT_EQ(progress, 1.0f);

    stage.popScene();  // the only scene: the application ends
    EXPECT_TRUE(stage.hasEnded());
}

TEST_F(StageTest, StoppedFrameLoopFreezesEverythingAndResumesFromTheSamePoint) {
    stage.runWithScene(ProbeScene::create(a));
    float progress = -1.0f;
    int timerCalls = 0;
    Scene* scene = stage.runningScene();
    scene->runAction(Probe::create(1.0f, progress));
    // 0.25 s is 15 frames: two calls fit in the first 31 ticks, and the third falls within the 31
    // + 15 = 46 ticks run in total.
    scene->schedule([&](float) { ++timerCalls; }, 0.25f, "timer");
    int tasks = 0;
    ticks(31);
    EXPECT_NEAR(progress, 0.5f, 1e-4);
    EXPECT_EQ(timerCalls, 2);

    stage.stopFrameLoop();
    mainQueue.post([&] { ++tasks; });
    auto frames = stage.frameCount();
    auto renders = rendered.size();
    // Two seconds of ticks would finish the action and fire the timer several more times if the
    // stop leaked anywhere.
    ticks(120);
    EXPECT_NEAR(progress, 0.5f, 1e-4);
    EXPECT_EQ(timerCalls, 2);
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(stage.frameCount(), frames);
    EXPECT_EQ(rendered.size(), renders);

    stage.startFrameLoop();
    // Only these 15 frames count: 0.5 + 15/60 = 0.75. The stopped time is not caught up, and the
    // task posted meanwhile now runs once.
    ticks(15);
    EXPECT_NEAR(progress, 0.75f, 1e-4);
    EXPECT_EQ(timerCalls, 3);
    EXPECT_EQ(tasks, 1);
}

TEST_F(StageTest, InputWhileStoppedKeepsOnlyTheEndOfATouch) {
    stage.runWithScene(ProbeScene::create(a));
    listenOn(stage.runningScene(), "l");
    stage.touchDown({10, 10});
    ticks(1);
    stage.stopFrameLoop();
    // The release is held back until the loop restarts, so the listener that claimed the touch
    // still gets its end.
    stage.touchUp({10, 10});
    stage.touchDown({20, 20});  // dropped
    ticks(5);
    EXPECT_EQ(touches, (std::vector<std::string>{"l:began"}));
    stage.startFrameLoop();
    ticks(1);
    EXPECT_EQ(touches, (std::vector<std::string>{"l:began", "l:ended"}));
    EXPECT_FALSE(events.activeTouch().has_value());
}

TEST_F(StageTest, CrossFadeRunsBothScenesThenTheNewOneAloneWithTouchesBlocked) {
    stage.runWithScene(ProbeScene::create(a));
    Scene* oldScene = stage.runningScene();
    listenOn(oldScene, "old");
    ticks(1);
    stage.touchDown({10, 10});  // down on the old scene when the fade starts
    ticks(1);

    auto* incoming = ProbeScene::create(b);
    listenOn(incoming, "new");
    stage.replaceSceneWithCrossFade(incoming, 1.0f);
    ticks(1);
    // During the fade the running scene is the transition itself, neither the old scene nor the
    // incoming one.
    auto* fade = dynamic_cast<engine::TransitionScene*>(stage.runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(stage.isInTransition());
    EXPECT_TRUE(oldScene->isRunning());
    EXPECT_EQ(b.enters, 1);
    EXPECT_EQ(touches, (std::vector<std::string>{"old:began", "old:cancelled"}));

    stage.touchUp({10, 10});
    stage.touchDown({10, 10});
    stage.keyReleased(KeyCode::Back);
    // The tick above started the fade at 0, so 30 more give 30/60.
    ticks(30);
    EXPECT_NEAR(fade->progress(), 0.5f, 1e-3);
    // Lifted before the fade is over, so that no touch is still down when the new scene takes
    // over.
    stage.touchUp({10, 10});
    ticks(29);
    EXPECT_TRUE(stage.isInTransition());
    ticks(1);  // 60 frames of 1/60 s: the second is over
    EXPECT_FALSE(stage.isInTransition());
    EXPECT_EQ(stage.runningScene(), incoming);
    EXPECT_EQ(a.exits, 1);
    // The old scene is gone from here on, so oldScene must not be used below.
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_EQ(b.enters, 1);
    EXPECT_EQ(b.exits, 0);
    EXPECT_EQ(touches.size(), 2u);  // nothing reached either scene during the fade

    stage.touchDown({10, 10});
    ticks(1);
    EXPECT_EQ(touches.back(), "new:began");
}

TEST_F(StageTest, ScreenPixelsMapToCanvasPointsWithExactFit) {
    stage.setDesignResolution(Size(1136, 640), engine::ResolutionPolicy::ExactFit);
    stage.setFrameSize(1920, 1080);
    EXPECT_EQ(stage.visibleSize(), Size(1136, 640));
    EXPECT_EQ(Scene::visibleSize(), Size(1136, 640));
    // Each axis has its own scale and y is flipped. For {480, 810}: x = 480 * 1136 / 1920 = 284
    // and y = (1080 - 810) * 640 / 1080 = 160.
    struct Case {
        Vec2 screen, canvas;
    };
    const Case cases[] = {
        {{960, 540}, {568, 320}}, {{0, 0}, {0, 640}}, {{1920, 1080}, {1136, 0}}, {{480, 810}, {284, 160}}};
    for (const Case& k : cases) {
        Vec2 p = stage.screenToCanvas(k.screen);
        EXPECT_NEAR(p.x, k.canvas.x, 1e-3);
        EXPECT_NEAR(p.y, k.canvas.y, 1e-3);
        Vec2 back = stage.canvasToScreen(p);
        EXPECT_NEAR(back.x, k.screen.x, 1e-3);
        EXPECT_NEAR(back.y, k.screen.y, 1e-3);
    }
    EXPECT_FLOAT_EQ(stage.frameInterval(), 1.0f / 60.0f);
    stage.setFrameInterval(0.0f);  // ignored
    EXPECT_FLOAT_EQ(stage.frameInterval(), 1.0f / 60.0f);
}

TEST_F(StageTest, EndStopsTicking) {
    stage.runWithScene(ProbeScene::create(a));
    ticks(1);
    stage.end();
    // Taken after end() with no tick between, so the count must stay put from the call itself, not
    // from the next frame.
    auto frames = stage.frameCount();
    ticks(3);
    EXPECT_TRUE(stage.hasEnded());
    EXPECT_EQ(stage.frameCount(), frames);
}

}  // namespace
