// SDL's main on Android: SDL's activity calls it on its own thread (the game's render
// thread) once the app's surface exists. It reads the resources from the APK's assets
// through SDL's file access, keeps the writable folder in the app's internal storage,
// launches the application on the SDL window and runs the frame loop that the desktop
// runs, until the child leaves through the exit dialog. A later start of the activity in
// the same process calls it again, with a new engine and the same application object.
#include <SDL.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "game/app/AppDelegate.h"
#include "platform/android/jni/AndroidMain.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/SdlPackagedFiles.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlView.h"

namespace {

constexpr const char* kTag = "main";
constexpr const char* kAppTitle = "Drawing Lessons";
// Below the internal storage; no resource's path starts with it.
constexpr const char* kWritableFolder = "drawing-lessons";

}  // namespace

extern "C" int SDL_main(int /*argc*/, char* /*argv*/[]) {
    AppDelegate* app = androidApplication();
    if (!app) {
        DL_LOGE(kTag, "the library's entry point did not run: no application");
        return 1;
    }
    // The assets: "" as the resource root names the top of the APK's assets folder.
    static platform::SdlPackagedFiles packaged;
    engine::setPackagedFiles(&packaged);

    platform::SdlSession sdl(false);
    if (!sdl.ok()) {
        DL_LOGE(kTag, "%s", sdl.error().c_str());
        return 1;
    }
    // Saved drawings and settings: a folder of the app's own internal storage, written
    // atomically there as everywhere (a temporary file, flushed, renamed over the old one).
    // Not the storage's top: SDL opens a relative name there before it looks among the
    // assets, so a saved "1.png" at the top would stand in for a resource named "1.png".
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (!internal) {
        DL_LOGE(kTag, "no internal storage folder: %s", SDL_GetError());
        return 1;
    }
    const std::string writable = std::string(internal) + "/" + kWritableFolder;
    DL_LOGI(kTag, "resources: the app's assets; writable folder: %s", writable.c_str());

    engine::Engine engine(engine::EngineConfig{std::string(), writable});
    engine.setViewFactory([](const std::string& name, engine::Size size, const engine::SurfaceAttributes& attributes)
                              -> std::unique_ptr<engine::View> {
        // The window is the whole screen whatever size is asked; SDL reports its real size.
        std::string error;
        platform::SdlViewOptions options;
        options.resizable = false;
        options.vsync = true;
        options.title = kAppTitle;
        std::unique_ptr<platform::SdlView> view = platform::SdlView::create(name, size, attributes, options, error);
        if (!view) DL_LOGE(kTag, "%s", error.c_str());
        return view;
    });
    app->attachEngine(&engine);
    engine.setSurfaceAttributes(app->surfaceAttributes());

    int rc = 1;
    if (!app->onLaunch())
        DL_LOGE(kTag, "the launch failed");
    else if (!engine.view())
        DL_LOGE(kTag, "the launch made no view");
    else
        rc = platform::runFrameLoop(engine, *app);
    app->attachEngine(nullptr);
    return rc;
}
