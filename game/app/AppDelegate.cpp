#include "game/app/AppDelegate.h"

#include "engine/app/Engine.h"
#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/store/Settings.h"
#include "engine/base/Log.h"
#include "game/app/StartScreen.h"

namespace {

constexpr engine::Size kDesignSize{1136.0f, 640.0f};
constexpr float kFrameInterval = 1.0f / 60.0f;

}  // namespace

AppDelegate* nativeMain() {
    DL_LOGD("main", "native entry: creating the application");
    return new AppDelegate();  // kept for the life of the process
}

engine::SurfaceAttributes AppDelegate::surfaceAttributes() const {
    // RGBA 8 bits each, depth 24, stencil 8: the stencil carries the lessons' reveal clipping.
    return engine::SurfaceAttributes{8, 8, 8, 8, 24, 8};
}

bool AppDelegate::onLaunch() {
    engine::Engine& e = engine();

    // 1. The view: the device makes one before launch; elsewhere it is made here.
    if (!e.view()) {
        if (!e.createView("My Game", kDesignSize)) {
            DL_LOGE("launch", "no view could be created");
            return false;
        }
        e.view()->setFrameSize(kDesignSize);
    }

    // 3. The frame interval.
    e.setFrameInterval(kFrameInterval);

    engine::Context& services = engine::context();
    // 4. "res" after the default resource root, so names work with and without "res/".
    services.files->addSearchPath("res");

    // 5. The volumes follow the sound switch; sounds are always played.
    const float volume = services.settings->getBool("soundsOn_Off", true) ? 1.0f : 0.0f;
    services.audio->setEffectsVolume(volume);
    services.audio->setMusicVolume(volume);

    return true;
}

void AppDelegate::onEnterBackground() {
    engine::context().audio->pauseMusic();
}

void AppDelegate::onEnterForeground() {
    engine::context().audio->resumeMusic();
}
