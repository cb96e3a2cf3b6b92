// A test fixture with a fresh engine context: a Scheduler, an ActionManager, an
// autorelease pool and a running root node. frame()/advance() play frames as the stage
// does (timers, then actions, then the pool is drained), so nodes that nobody retains
// are destroyed at the end of a frame, as in the game.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/Context.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/timing/Scheduler.h"

namespace dltest {

class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    EngineFixture() : scope_(makeContext()) {
        root = engine::Node::create();
        root->onEnter();
    }
    ~EngineFixture() override {
        if (root) root->onExit();
        root = nullptr;
        pool.drain();
    }

    // One frame of dt seconds.
    void frame(float dt = kFrame) {
        scheduler.update(dt);
        actions.update(dt);
        pool.drain();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Frames of dt until `seconds` have passed (rounded to whole frames).
    void advance(float seconds, float dt = kFrame) {
        frames(static_cast<int>(std::lround(seconds / dt)), dt);
    }

    // A new node added to the running root.
    engine::Node* addRunningNode() {
        engine::Node* n = engine::Node::create();
        root->addChild(n);
        return n;
    }

    engine::Scheduler scheduler;
    engine::ActionManager actions;
    engine::Context context;
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Node> root;

private:
    engine::Context& makeContext() {
        context.scheduler = &scheduler;
        context.actions = &actions;
        return context;
    }
    engine::ScopedContext scope_;
};

}  // namespace dltest
