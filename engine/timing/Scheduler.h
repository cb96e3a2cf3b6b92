// Scheduler: timers that call a function after a delay, at an interval, or every frame.
//
// Timers belong to a target node and are keyed by (target, key). A timer advances only
// while its target is running and not paused (Node::isRunning(), Node::isPaused());
// a paused target's timers keep their progress and continue on resume. A null target
// makes a global timer that always runs. The node's destructor drops its timers.
//
// Frame order: the stage calls Scheduler::update(dt) first, then ActionManager::update(dt),
// once per frame each. Timers scheduled during update() first count the next frame;
// timers unscheduled during update() are not called again, even later in the same update.
//
// Interval timers do not drift: each call subtracts one interval from the elapsed time
// and keeps the remainder; a frame longer than several intervals makes several calls.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

// A repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

class Scheduler {
public:
    // Receives the nominal time since the previous call: the delay for a delayed first
    // call, the interval for interval timers, the frame's dt for every-frame timers.
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One call after `delay` seconds; 0 calls on the next update.
    void scheduleOnce(Node* target, std::string key, Callback fn, float delay);
    // repeat + 1 calls (kRepeatForever: until unscheduled), `interval` seconds apart
    // (0: once per update). The first call comes after `delay` when it is positive, else
    // after one interval. Scheduling an existing (target, key) replaces that timer.
    void schedule(Node* target, std::string key, Callback fn, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);

    void unschedule(const Node* target, std::string_view key);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;
    // True while a scheduler lives at that address (nodes may outlive the one they used).
    static bool isAlive(const Scheduler* scheduler);
    // Live timers (for tests and diagnostics).
    std::size_t timerCount() const;

    // Advances every timer by dt seconds and makes the calls that are due. The target is
    // retained during its callbacks, so a callback may remove its own node.
    void update(float dt);

private:
    struct Timer;
    void add(std::shared_ptr<Timer> timer);
    void compact();

    std::vector<std::shared_ptr<Timer>> timers_;
    bool updating_ = false;
};

}  // namespace engine
