// What a board or the gallery needs around it in a test without a GPU: a scheduler, an
// action manager, an event dispatcher, a file system over a resource folder with a
// fresh writable folder, settings there, a texture cache that decodes on its worker and
// delivers through a main-thread queue, and a running scene. frame() plays a frame as
// the stage does (input is dispatched by the touch helpers; then timers, actions, the
// decoded pictures, the pool).
//
// It fills a Context the caller installs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/actions/ActionManager.h"
#include "engine/app/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "engine/timing/Scheduler.h"
#include "unit/DemoLessonServices.h"

namespace dltest {

class BoardServices {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    BoardServices(engine::Context& ctx, const std::filesystem::path& resources)
        : data(freshTestFolder("-data")), files(resources.string()), settings(data.string()),
          textures(&files, &mainQueue), spriteFrames(&textures, &files) {
        files.addSearchPath("res");
        files.setWritablePath(data.string());
        ctx.scheduler = &scheduler;
        ctx.actions = &actions;
        ctx.events = &events;
        ctx.files = &files;
        ctx.settings = &settings;
        ctx.textures = &textures;
        ctx.spriteFrames = &spriteFrames;
        ctx.mainQueue = &mainQueue;
    }
    ~BoardServices() { leave(); }

    // Runs `scene` (entered, retained) in place of the one before.
    void enter(engine::Scene* scene) {
        engine::RefPtr<engine::Scene> next = scene;  // before the pool is drained
        leave();
        running = next;
        if (running) running->onEnter();
    }
    void leave() {
        if (running) running->onExit();
        running = nullptr;
        pool.drain();
    }

    void frame(float dt = kFrame) {
        scheduler.update(dt);
        actions.update(dt);
        textures.waitForDecodes();
        mainQueue.runPending();
        pool.drain();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void advance(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    // One touch event at a canvas point, through the dispatcher.
    void down(engine::Vec2 at) { events.dispatchTouch(engine::TouchPhase::Began, 1, at); }
    void move(engine::Vec2 at) { events.dispatchTouch(engine::TouchPhase::Moved, 1, at); }
    void up(engine::Vec2 at) { events.dispatchTouch(engine::TouchPhase::Ended, 1, at); }
    void tap(engine::Vec2 at) {
        down(at);
        up(at);
    }

    std::filesystem::path data;  // the writable folder
    engine::Scheduler scheduler;
    engine::ActionManager actions;
    engine::EventDispatcher events;
    engine::FileSystem files;
    engine::Settings settings;
    engine::MainThreadQueue mainQueue;
    engine::TextureCache textures;
    engine::SpriteFrameCache spriteFrames;
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Scene> running;
};

}  // namespace dltest
