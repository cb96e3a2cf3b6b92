/*
 * Plays a TimelineData on a target node in whole frames, applying the tracks and reporting the
 * events of each frame passed. play() sets the range and step() turns elapsed time into frames;
 * play() may come before or after startWithTarget(), and whichever is second shows the first
 * frame. Handlers may restart or stop the timeline from within a step, so playId_ changes with
 * each start, stop and finish, and running loops quit when it differs.
 */
#include "engine/timeline/Timeline.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Float frame steps (1/60 s as a float is a hair above the double value) must not
// lose a frame to rounding.
constexpr double kFrameSlack = 1e-6;
}  // namespace

// The data must not be null, since later methods dereference it unchecked.
Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    assert(data && "a timeline needs its data");
    auto* t = new Timeline(std::move(data));
    t->autorelease();
    return t;
}

// The range is clamped, then ordered: play(50, 10) on data ending at frame 30 plays 10 to 30.
// Events of the first frame wait for the next step().
void Timeline::play(int first, int last, bool loop) {
    first = std::clamp(first, 0, data_->lastFrame);
    last = std::clamp(last, 0, data_->lastFrame);
    if (first > last) std::swap(first, last);
    first_ = first;
    last_ = last;
    loop_ = loop;
    frame_ = first;
    frameTime_ = 0.0;
    playing_ = true;
    firstStepPending_ = true;
    ++playId_;
    if (target_) applyFrame(frame_);
}

void Timeline::stopPlaying() {
    playing_ = false;
    firstStepPending_ = false;
    ++playId_;
}

// Reports no events and doesn't call onFinished_.
void Timeline::showFrame(int frame) {
    stopPlaying();
    frame_ = std::clamp(frame, 0, data_->lastFrame);
    if (target_) applyFrame(frame_);
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    logMissingTargets();
    if (playing_) applyFrame(frame_);
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    const unsigned id = playId_;
    if (firstStepPending_) {
        // The step after play() stands for the moment frame `first` is shown.
        firstStepPending_ = false;
        reportEvents(frame_);
        if (id != playId_) return;
    } else {
        frameTime_ += static_cast<double>(dt);
    }
    const double frameLength = 1.0 / static_cast<double>(data_->framesPerSecond);
    for (;;) {
        // Tested before the time, so a play without loop finishes in the very step that reaches
        // its last frame.
        if (!loop_ && frame_ >= last_) {
            // State is settled before the call, so the handler can call play() again.
            playing_ = false;
            ++playId_;
            if (onFinished_) onFinished_(*this);
            return;
        }
        // The remainder carries over: at 10 frames per second, a dt of 0.25 passes two frames and
        // keeps 0.05.
        if (frameTime_ + kFrameSlack < frameLength) return;
        frameTime_ -= frameLength;
        frame_ = frame_ >= last_ ? first_ : frame_ + 1;
        applyFrame(frame_);
        reportEvents(frame_);
        if (id != playId_ || !target_) return;
    }
}

// Nodes are looked up anew for each frame, so one added later is picked up and a missing one is
// skipped.
void Timeline::applyFrame(int frame) {
    if (!target_) return;
    for (const TimelineTrack& track : data_->tracks) {
        if (Node* node = findNodeByPath(*target_, track.targetPath())) track.apply(*node, static_cast<float>(frame));
    }
}

void Timeline::reportEvents(int frame) {
    if (!onFrameEvent_) return;
    // Events are sorted by frame; copy the handler so that it may replace itself.
    auto it = std::lower_bound(data_->events.begin(), data_->events.end(), frame,
                               [](const TimelineEventFrame& e, int f) { return e.frame < f; });
    const unsigned id = playId_;
    for (; it != data_->events.end() && it->frame == frame; ++it) {
        auto handler = onFrameEvent_;
        if (!handler) return;
        handler(TimelineFrameEvent{it->frame, it->name, target_});
        if (id != playId_ || !target_) return;
    }
}

void Timeline::logMissingTargets() {
    for (const TimelineTrack& track : data_->tracks) {
        if (!findNodeByPath(*target_, track.targetPath()))
            DL_LOGW("timeline", "track target \"%s\" not found below node \"%s\"; the track does nothing",
                    track.targetPath().c_str(), target_->name().c_str());
    }
}

// Shares the data and copies the handlers, but not the range, position or playing state.
Timeline* Timeline::clone() const {
    Timeline* copy = create(data_);
    copy->onFrameEvent_ = onFrameEvent_;
    copy->onFinished_ = onFinished_;
    return copy;
}

Action* Timeline::reverse() const {
    DL_LOGW("timeline", "a timeline has no reverse");
    return nullptr;
}

}  // namespace engine
