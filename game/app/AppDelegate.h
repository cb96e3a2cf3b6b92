// The game's application object: the launch handler that configures the view, the
// frame interval, the resource search path and the volumes and runs the first scene,
// and the background and foreground handlers. It adds no state: what it sets lives in
// the engine's services and the settings. The shell's review options (`--open`,
// `--view`) reach it through game::launchOverrides().
#pragma once

#include "engine/app/Application.h"

class AppDelegate final : public engine::Application {
public:
    AppDelegate() = default;

    engine::SurfaceAttributes surfaceAttributes() const override;
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    // Closes at once, or with the child lock on after the grown-ups' check (ChildLock.h).
    bool onQuitRequested() override;
};

// The native entry point: logs one line (tag "main") and creates the application
// object, which lives for the rest of the process. Call once.
AppDelegate* nativeMain();
