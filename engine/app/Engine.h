// The Engine owns every service of one running game and wires them into the engine
// Context, which it makes current for its lifetime.
//
// The platform shell creates one Engine, installs a view factory, attaches the
// application and drives frames through the stage: services().stage->tick(dt) runs
// the frame (the Stage's render hook, which the shell sets, draws it with draw()).
// Nothing here touches SDL or GL directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/actions/ActionManager.h"
#include "engine/base/Context.h"
#include "engine/app/Stage.h"
#include "engine/app/View.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventDispatcher.h"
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
    // Releases the scenes first, then tears the services down in the reverse order of
    // their creation, and restores the previously current context.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Context& services() { return context_; }
    Stage& stage() { return *stage_; }
    const EngineConfig& config() const { return config_; }

    // The surface. Null until createView() succeeded.
    View* view() const { return view_.get(); }
    void setViewFactory(ViewFactory factory) { viewFactory_ = std::move(factory); }
    // Creates the surface through the shell's factory with the surface attributes,
    // makes it the view, tells the stage its size and starts the renderer on its GL
    // context. Returns null (and keeps no view) when the shell cannot make one or the
    // renderer cannot start; asserts that no view exists yet.
    View* createView(const std::string& name, Size frameSize);
    // The shell reports a new window size (the stage's exact fit follows it).
    void viewResized();

    void setSurfaceAttributes(const SurfaceAttributes& attributes) { attributes_ = attributes; }
    const SurfaceAttributes& surfaceAttributes() const { return attributes_; }

    // Draws one frame of the scene (null: the clear colour alone) over the design
    // resolution. The shell presents it (view()->present()) or reads it back
    // (renderer->readPixels()). Needs the view.
    void draw(Node* scene);
    // The same, unless the frame would show exactly what the last frame drawn by
    // either function showed (the same commands over the same framebuffer) and the
    // renderer has no offscreen work waiting: then it draws nothing and returns false,
    // and the shell keeps the last frame on screen (it presents only when this is true).
    // A changed frame may be drawn only where it changed, when the renderer's frame
    // target keeps its content (Renderer::setFrameTarget); draw() always draws whole.
    bool drawIfChanged(Node* scene);
    // The next drawIfChanged() draws whatever it finds: the window lost what it showed
    // (exposed, resized, back from the background).
    void invalidateFrame() { haveLastFrame_ = false; }

private:
    // Fills `queue` from `scene` for the current framebuffer; the frame's fingerprint.
    std::uint64_t buildFrame(Node* scene, RenderQueue& queue);
    // `partial`: the last frame drawn is on screen, so only what changed need be drawn.
    void drawFrame(const RenderQueue& queue, bool hasScene, bool partial);

    EngineConfig config_;
    std::uint64_t lastFrame_ = 0;
    bool haveLastFrame_ = false;
    Context context_;
    Context* previousContext_ = nullptr;
    bool hadContext_ = false;

    std::unique_ptr<MainThreadQueue> mainQueue_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::unique_ptr<TextureCache> textures_;         // GPU objects: released before the renderer
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<Stage> stage_;
    ViewFactory viewFactory_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Renderer> renderer_;  // after the view: it needs the view's GL context
    SurfaceAttributes attributes_;
};

}  // namespace engine
