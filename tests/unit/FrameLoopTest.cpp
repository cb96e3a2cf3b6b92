// The window frame loop (platform/sdl/FrameLoop, the desktop's and Android's) over a real
// engine on SDL's offscreen window: the lifecycle as SDL's Android backend reports it
// (will/did enter background with the window minimised, then will/did enter foreground with
// it restored) reaches the application's handlers once each, the Android Back key reaches
// the scene as the Back key on the next frame, and SDL_QUIT ends the loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/Stage.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlView.h"

namespace fs = std::filesystem;

namespace {

class LifecycleApp final : public engine::Application {
public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override { log += 'B'; }
    void onEnterForeground() override { log += 'F'; }
    std::string log;
};

void push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(FrameLoop, AndroidLifecycleReachesTheHandlersOnceEachAndBackIsTheBackKey) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SdlSession sdl(true);
    ASSERT_TRUE(sdl.ok()) << sdl.error();
    const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "frame-loop";
    fs::remove_all(dir);
    fs::create_directories(dir);

    LifecycleApp app;
    {
        engine::Engine engine(engine::EngineConfig{dir.string(), (dir / "data").string()});
        engine.setViewFactory([](const std::string& name, engine::Size size, const engine::SurfaceAttributes& attributes)
                                  -> std::unique_ptr<engine::View> {
            std::string error;
            platform::SdlViewOptions options;
            options.resizable = false;
            options.vsync = false;
            std::unique_ptr<platform::SdlView> view = platform::SdlView::create(name, size, attributes, options, error);
            EXPECT_TRUE(view) << error;
            return view;
        });
        app.attachEngine(&engine);
        ASSERT_TRUE(engine.createView("loop", engine::Size(1136.0f, 640.0f)));

        std::string keys;
        engine::Scene* scene = engine::Scene::create();
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        auto* listener = engine::KeyboardListener::create();
        listener->onKeyPressed = [&keys](engine::KeyCode k) { keys += k == engine::KeyCode::Back ? 'K' : '?'; };
        // The release, dispatched on the loop's next frame, ends the run.
        listener->onKeyReleased = [&keys](engine::KeyCode k) {
            keys += k == engine::KeyCode::Back ? 'k' : '?';
            push(SDL_QUIT);
        };
        engine.services().events->addListener(listener, node);
        engine.stage().runWithScene(scene);
        engine.stage().tick(0.0f);  // the scene is entered

        // What SDL's Android backend sends on pause and resume, then the Back key.
        push(SDL_APP_WILLENTERBACKGROUND);
        push(SDL_APP_DIDENTERBACKGROUND);
        pushWindow(SDL_WINDOWEVENT_MINIMIZED);
        push(SDL_APP_WILLENTERFOREGROUND);
        push(SDL_APP_DIDENTERFOREGROUND);
        pushWindow(SDL_WINDOWEVENT_RESTORED);
        pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
        pushKey(SDL_KEYUP, SDLK_AC_BACK);

        EXPECT_EQ(platform::runFrameLoop(engine, app), 0);
        EXPECT_EQ(app.log, "BF");
        EXPECT_EQ(keys, "Kk");
        app.attachEngine(nullptr);
    }
}

}  // namespace
