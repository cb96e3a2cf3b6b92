// Timeline: plays the frames of a TimelineData on a node and reports its event frames.
//
//   Timeline* tl = loadSceneTimeline("Loading/Box.csb");   // autoreleased, or null
//   box->runAction(tl);                                    // tracks resolve below box
//   tl->play(0, 90, false);
//   tl->setFrameEventHandler([this](const TimelineFrameEvent& e) { ... e.name ... });
//
// A timeline is an action that never finishes by itself: it stays on its node (idle
// between plays) until the node is destroyed or the action is stopped, so the pointer
// stays valid while the node lives. The node's pause pauses it.
//
// Frames are whole numbers shown for 1/fps seconds each. play() shows `first` at once;
// the events of `first` are reported at the next frame step, and each further frame's
// events when that frame is reached (a long step reports every frame it skipped, in
// order). Played once, the timeline stops on `last`, having reported each event of the
// range exactly once; looped, it wraps from `last` to `first` and reports again on
// every pass.
//
// Track targets are looked up by name path from the node at every applied frame, so
// nodes removed meanwhile are simply skipped. Paths that find nothing when the timeline
// starts are logged once (tag "timeline").
//
// Handlers run on the main thread, inside the action step. They may call play() or
// stopPlaying() on this timeline, change the tree and run actions; they must not
// destroy the node the timeline runs on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/timeline/TimelineData.h"

namespace engine {

// What a handler gets for one event frame.
struct TimelineFrameEvent {
    int frame = 0;
    std::string name;
    Node* node = nullptr;  // the node the timeline runs on
};

class Timeline : public Action {
public:
    // A new, idle, autoreleased timeline over the data (which must not be null).
    static Timeline* create(std::shared_ptr<const TimelineData> data);

    // Plays frames first..last (clamped to 0..lastFrame(); first > last is swapped),
    // from first, once or looped. Replaces a play in progress. Before the timeline runs
    // on a node the request is kept and starts when it does.
    void play(int first, int last, bool loop);
    // Plays the whole timeline, 0..lastFrame().
    void playAll(bool loop) { play(0, data_->lastFrame, loop); }
    // Stops where it stands; the node keeps the pose of the current frame.
    void stopPlaying();
    // Shows one frame without playing (no events are reported).
    void showFrame(int frame);

    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int currentFrame() const { return frame_; }
    int firstFrame() const { return first_; }
    int lastPlayedFrame() const { return last_; }
    int lastFrame() const { return data_->lastFrame; }
    float framesPerSecond() const { return data_->framesPerSecond; }
    const TimelineData& data() const { return *data_; }

    // Called for each event frame reached, with its name. Replaces the previous one; an
    // empty function removes it.
    void setFrameEventHandler(std::function<void(const TimelineFrameEvent&)> handler) {
        onFrameEvent_ = std::move(handler);
    }
    // Called once when a play that does not loop reaches its last frame.
    void setPlayFinishedHandler(std::function<void(Timeline&)> handler) { onFinished_ = std::move(handler); }

    // Action
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    Timeline* clone() const override;
    // There is no reverse of a timeline: null (logged).
    Action* reverse() const override;

private:
    explicit Timeline(std::shared_ptr<const TimelineData> data) : data_(std::move(data)) {}
    void applyFrame(int frame);
    void reportEvents(int frame);
    void logMissingTargets();

    std::shared_ptr<const TimelineData> data_;
    std::function<void(const TimelineFrameEvent&)> onFrameEvent_;
    std::function<void(Timeline&)> onFinished_;

    bool playing_ = false;
    bool loop_ = false;
    bool firstStepPending_ = false;
    int first_ = 0;
    int last_ = 0;
    int frame_ = 0;
    double frameTime_ = 0.0;  // seconds spent on the current frame
    unsigned playId_ = 0;     // changes with every play() and stopPlaying(), so that a
                              // handler's call of either ends the frame loop in step()
};

}  // namespace engine
