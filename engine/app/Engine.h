// The Engine owns every service of one running game and wires them into the engine
// Context, which it makes current for its lifetime.
//
// The platform shell creates one Engine, installs a view factory, attaches the
// application and drives frames: tick(dt) runs the frame's logic, render() draws the
// running scene and presents it. Nothing here touches SDL or GL directly.
#pragma once

#include <memory>
#include <string>

#include "engine/app/Context.h"
#include "engine/app/View.h"
#include "engine/actions/ActionManager.h"
#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/store/Settings.h"
#include "engine/timing/Scheduler.h"

namespace engine {

struct EngineConfig {
    std::string resourceRoot;   // empty: the working folder
    std::string writablePath;   // empty: the platform default
};

class Node;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    // Tears the services down in the reverse order of their creation and restores the
    // previously current context.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Context& services() { return context_; }
    const EngineConfig& config() const { return config_; }

    // The surface. Null until createView() succeeded (or the shell set one).
    View* view() const { return view_.get(); }
    void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }
    // Creates the surface through the shell's factory with the surface attributes,
    // makes it the view and starts the renderer on its GL context. Returns null (and
    // keeps no view) when the shell cannot make one or the renderer cannot start;
    // asserts that no view exists yet.
    View* createView(const std::string& name, Size frameSize);

    void setSurfaceAttributes(const SurfaceAttributes& attributes) { attributes_ = attributes; }
    const SurfaceAttributes& surfaceAttributes() const { return attributes_; }

    // The wanted time between frames in seconds (the desktop loop paces itself by it
    // when the display gives no vertical sync).
    void setFrameInterval(float seconds);
    float frameInterval() const { return frameInterval_; }

    // One frame of logic: input, timers, actions, a pending scene change, the worker
    // results and the autorelease pool.
    void tick(float dt);
    // Draws the frame: the running scene, or the clear colour without one. The shell
    // presents it (view()->present()) or reads it back (renderer->readPixels()).
    // Needs the view.
    void draw(Node* scene, Size designSize);

private:
    EngineConfig config_;
    Context context_;
    Context* previousContext_ = nullptr;
    bool hadContext_ = false;

    std::unique_ptr<MainThreadQueue> mainQueue_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    ViewFactory viewFactory_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Renderer> renderer_;  // after the view: it needs the view's GL context
    SurfaceAttributes attributes_;
    float frameInterval_ = 1.0f / 60.0f;
};

}  // namespace engine
