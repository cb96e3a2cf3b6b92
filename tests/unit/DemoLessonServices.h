// What a demonstration layer needs around it in a test: a scheduler, an action manager,
// an event dispatcher, a file system over a lesson resource folder, a settings store in
// a fresh folder, a texture cache, and a running scene to put the layer in. frame() and
// advance() play frames as the stage does (timers, actions, then the pool).
//
// It fills a Context the caller installs (render tests add these services to the
// context of their GL fixture).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/actions/ActionManager.h"
#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "engine/timing/Scheduler.h"
#include "game/lessons/PresentationModeGame.h"

namespace dltest {

inline const std::filesystem::path kLessonFixtures = std::filesystem::path(DL_TEST_FIXTURES) / "lessons";

// A fresh folder for the current test under the test binary folder.
inline std::filesystem::path freshTestFolder(const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(DL_TEST_BINARY_DIR) / "tmp" /
                                (std::string(info->test_suite_name()) + "." + info->name() + suffix);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class DemoLessonServices {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Services over the resource folder `resources` (searched as the game does, with "res").
    DemoLessonServices(engine::Context& ctx, const std::filesystem::path& resources = kLessonFixtures)
        : files(resources.string()), settings(freshTestFolder("-settings").string()), textures(&files, ctx.mainQueue),
          spriteFrames(&textures, &files) {
        files.addSearchPath("res");
        ctx.scheduler = &scheduler;
        ctx.actions = &actions;
        ctx.events = &events;
        ctx.files = &files;
        ctx.settings = &settings;
        ctx.textures = &textures;
        ctx.spriteFrames = &spriteFrames;
    }
    ~DemoLessonServices() {
        if (scene) scene->onExit();
        scene = nullptr;
        pool.drain();
    }

    // Builds the demonstration of `category`/`picture` (stored under "type_" first, as the
    // selector does) inside a running scene. The layer is kept by the scene.
    PresentationModeGame* open(const std::string& category, const std::string& picture) {
        settings.setString("type_", category);
        scene = engine::Scene::create();
        scene->onEnter();
        PresentationModeGame* layer = PresentationModeGame::createScene(picture);
        if (layer) scene->addChild(layer);
        return layer;
    }

    void frame(float dt = kFrame) {
        scheduler.update(dt);
        actions.update(dt);
        pool.drain();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Whole frames for `seconds`.
    void advance(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::Scheduler scheduler;
    engine::ActionManager actions;
    engine::EventDispatcher events;
    engine::FileSystem files;
    engine::Settings settings;
    engine::TextureCache textures;
    engine::SpriteFrameCache spriteFrames;
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace dltest
