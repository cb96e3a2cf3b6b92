// Stage: the scene stack, the frame loop's logic and the design resolution.
//
// Reached through engine::context().stage. Main thread only. The platform shell feeds
// input into it (touchDown()..., keyReleased()), calls tick(dt) once per frame and reads
// hasEnded(). The stage draws nothing itself: tick() ends by handing the running scene
// to the render hook, which the shell fills (it visits the scene into the renderer).
//
// One frame, tick(dt), in this order:
//   1. dispatch the queued touches and keys (context().events), in arrival order;
//   2. the scheduler's timers, then the actions (context().scheduler, .actions);
//   3. a running transition advances by dt;
//   4. a pending scene change is applied: the scene that leaves exits (onExit) and the
//      new one enters (onEnter); a scene that left the stack is released;
//   5. the main-thread queue's tasks run (context().mainQueue): worker results;
//   6. the autorelease pool is drained;
//   7. the render hook gets the running scene.
// Game code runs only inside steps 1, 2, 4 (onEnter/onExit) and 5. A scene change asked
// for anywhere in a frame takes effect at step 4 of that frame, or of the next frame
// when asked for in step 5.
//
// While the frame loop is stopped (the app is in the background), or after end(),
// tick() does nothing at all: no input, timers, actions, tasks or drawing, so every
// action and timer resumes from the point where it stood.
//
// Coordinates: the screen (window) is in pixels with y pointing down; the design
// canvas is in points with y up. Exact fit stretches the canvas over the whole screen
// with independent horizontal and vertical scales.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Node;
class Scene;

enum class ResolutionPolicy {
    // The canvas covers the screen; x and y scale independently (no letterbox, no crop).
    ExactFit,
};

class Stage {
public:
    using RenderHook = std::function<void(Node* scene)>;

    Stage();
    // Exits the running scene(s) and releases the whole stack.
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // ---- scenes ----
    // Starts the stack with its first scene, which enters at once. Asserts that there
    // is no scene yet (use replaceScene() then).
    void runWithScene(Scene* scene);
    // Replaces the scene on top of the stack from the next scene-change point on. Asked
    // again before that point, the last request wins and the earlier scene never enters.
    void replaceScene(Scene* scene);
    // Replaces the top scene through a cross-fade of `seconds`: the old scene fades out
    // while the new one, already entered, fades in; touches and keys are dropped during
    // the fade (a touch that is down is cancelled when it starts). When the fade is over
    // the old scene exits and is released, and the new one runs on. Without a running
    // scene this is replaceScene().
    void replaceSceneWithCrossFade(Scene* scene, float seconds);
    // Puts a scene over the current one, which exits (its actions and timers freeze)
    // and stays on the stack.
    void pushScene(Scene* scene);
    // Removes the top scene; the one below enters again. Popping the only scene ends the
    // application (end()), as nothing would be left to show.
    void popScene();
    // The scene that runs now: the top of the stack as of the last scene-change point
    // (a transition scene during a fade). Null before the first scene.
    Scene* runningScene() const { return running_.get(); }
    // Scenes on the stack, including requests not yet applied.
    std::size_t sceneCount() const { return stack_.size(); }
    // True while a transition runs; input is dropped then.
    bool isInTransition() const;

    // ---- application ----
    // Asks the application to end: the shell's loop reads hasEnded() and quits; ticks
    // do nothing from now on.
    void end();
    bool hasEnded() const { return ended_; }

    // ---- frame loop ----
    void stopFrameLoop();
    void startFrameLoop();
    bool isFrameLoopRunning() const { return looping_; }
    // The wanted time between frames in seconds (default 1/60); the shell paces its loop
    // by it. Values that are not positive are ignored (logged).
    void setFrameInterval(float seconds);
    float frameInterval() const { return frameInterval_; }
    // Frames ticked so far (stopped ticks do not count).
    unsigned long frameCount() const { return frames_; }

    // One frame; see the order above.
    void tick(float dt);
    void setRenderHook(RenderHook hook) { renderHook_ = std::move(hook); }

    // ---- design resolution ----
    // The screen (window or device surface) in pixels.
    void setFrameSize(float width, float height);
    Size frameSize() const { return frameSize_; }
    // The design canvas in points; new scenes and layers take the visible size.
    void setDesignResolution(Size size, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    // The part of the canvas that shows: with exact fit, the whole design canvas.
    Size visibleSize() const { return design_; }
    // Screen pixels (y down) -> canvas points (y up), and back.
    Vec2 screenToCanvas(Vec2 screen) const;
    Vec2 canvasToScreen(Vec2 canvas) const;

    // ---- input from the platform ----
    // Touches at screen pixels; `id` tells fingers apart (the stage passes one finger
    // on: see EventDispatcher). Queued and dispatched by the next tick. While the frame
    // loop is stopped only ends and cancels are kept (a finger lifted in the
    // background); the rest is dropped.
    void touchDown(Vec2 screen, int id = 0);
    void touchMove(Vec2 screen, int id = 0);
    void touchUp(Vec2 screen, int id = 0);
    void touchCancel(Vec2 screen, int id = 0);
    // The same, already in canvas points (the headless script player).
    void queueTouch(TouchPhase phase, Vec2 canvas, int id = 0);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

private:
    struct Input {
        bool isKey = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
        KeyCode key = KeyCode::Unknown;
        bool pressed = false;
    };
    void queue(const Input& input);
    void dispatchInput();
    void applySceneChange();

    std::vector<RefPtr<Scene>> stack_;  // as requested; the back is the top
    RefPtr<Scene> running_;              // the top as of the last change point
    std::vector<Input> input_;

    RenderHook renderHook_;
    bool looping_ = true;
    bool ended_ = false;
    float frameInterval_ = 1.0f / 60.0f;
    unsigned long frames_ = 0;

    Size frameSize_{1136.0f, 640.0f};
    Size design_{1136.0f, 640.0f};
};

}  // namespace engine
