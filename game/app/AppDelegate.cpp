#include "game/app/AppDelegate.h"

#include "engine/app/Engine.h"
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

    return true;
}

void AppDelegate::onEnterBackground() {}

void AppDelegate::onEnterForeground() {}
