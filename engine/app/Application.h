// The application base class: the game derives its one application object from it.
//
// Exactly one exists per process; constructing it registers it as the process's
// application (Application::current()). The shell then attaches the Engine, asks for
// the surface attributes, and calls the launch handler once; afterwards it calls the
// background and foreground handlers as the app leaves and regains the foreground.
// All handlers run on the main thread.
#pragma once

#include "engine/app/View.h"

namespace engine {

class Engine;

class Application {
public:
    // Asserts that no other application exists.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The process's application, or null before one was created.
    static Application* current();

    // Called before the first surface is created; the attributes returned are used for
    // every surface. The default is RGBA 8 bits, depth 24, stencil 8.
    virtual SurfaceAttributes surfaceAttributes() const;
    // The surface may be used and the app may start: configure the view and run the
    // first scene. Returning false makes the shell quit.
    virtual bool onLaunch() = 0;
    // The app left the foreground (window minimised, app sent to the background).
    virtual void onEnterBackground() = 0;
    // The app is back in the foreground.
    virtual void onEnterForeground() = 0;
    // The window is asked to close (its close button, the window manager's Alt+F4).
    // True: the shell closes it now (the default). False: the app decides later, and ends
    // itself through the stage when it does.
    virtual bool onQuitRequested() { return true; }

    // The engine this application runs in; asserts that the shell attached one.
    Engine& engine() const;
    bool hasEngine() const { return engine_ != nullptr; }
    // Used by the shell before launch (and by tests). The engine must outlive the
    // attachment; pass null to detach.
    void attachEngine(Engine* engine) { engine_ = engine; }

private:
    Engine* engine_ = nullptr;
};

}  // namespace engine
