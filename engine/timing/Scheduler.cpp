/*
 * Keeps timers in one list and, on each update, adds the frame time to those whose target is
 * active and makes the calls that are due. Cancelling marks a timer; the entry is erased at once
 * outside an update, or by compact() when the outermost update ends, so indexes stay valid while
 * callbacks schedule and unschedule. A separate list of live schedulers lets isAlive() test a
 * pointer without dereferencing it.
 */
#include "engine/timing/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

struct Scheduler::Timer {
    Node* target = nullptr;
    std::string key;
    Callback fn;
    float interval = 0.0f;
    unsigned repeat = 0;
    float delay = 0.0f;
    bool delayPending = false;
    double elapsed = 0.0;
    unsigned calls = 0;
    bool cancelled = false;
};

namespace {
std::vector<const Scheduler*>& liveSchedulers() {
    static std::vector<const Scheduler*> live;
    return live;
}
}  // namespace

Scheduler::Scheduler() { liveSchedulers().push_back(this); }

Scheduler::~Scheduler() { std::erase(liveSchedulers(), this); }

bool Scheduler::isAlive(const Scheduler* scheduler) {
    const auto& live = liveSchedulers();
    return std::find(live.begin(), live.end(), scheduler) != live.end();
}

void Scheduler::scheduleOnce(Node* target, std::string key, Callback fn, float delay) {
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = std::move(key);
    t->fn = std::move(fn);
    t->interval = 0.0f;
    t->repeat = 0;
    t->delay = std::max(0.0f, delay);
    // Set even for a delay of 0, so the delay branch of update() makes the single call; with
    // repeat 0 the timer is then cancelled.
    t->delayPending = true;
    add(std::move(t));
}

void Scheduler::schedule(Node* target, std::string key, Callback fn, float interval,
                         unsigned repeat, float delay) {
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = std::move(key);
    t->fn = std::move(fn);
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = delay;
    t->delayPending = delay > 0.0f;
    add(std::move(t));
}

void Scheduler::add(std::shared_ptr<Timer> timer) {
    assert(timer->fn && "a timer needs a callback");
    // Runs before the push, so it cancels an older timer with the same target and key but not the
    // new one.
    unschedule(timer->target, timer->key);
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const Node* target, std::string_view key) {
    for (auto& t : timers_) {
        if (!t->cancelled && t->target == target && t->key == key) t->cancelled = true;
    }
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->cancelled = true;
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return !t->cancelled && t->target == target && t->key == key;
    });
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; }));
}

void Scheduler::compact() {
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

void Scheduler::update(float dt) {
    // A callback may call update() again; the inner call must leave the flag and the list alone,
    // as the outer loop is still indexing it.
    const bool outer = !updating_;
    updating_ = true;
    // Timers added by callbacks land beyond this count and wait for a later update. Access is by
    // index because push_back may move the storage.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Timer> t = timers_[i];  // keeps the callback alive while it runs
        if (t->cancelled) continue;
        if (t->target && (!t->target->isRunning() || t->target->isPaused())) continue;
        RefPtr<Node> keep(t->target);
        t->elapsed += dt;

        auto fire = [&](float passed) {
            t->fn(passed);
            // The callback may have unscheduled or replaced its own timer; false stops further
            // calls in this update.
            if (t->cancelled) return false;
            ++t->calls;
            // With repeat = 2 the third call makes calls 3, which is over 2, and the timer ends.
            if (t->repeat != kRepeatForever && t->calls > t->repeat) {
                t->cancelled = true;
                return false;
            }
            return true;
        };

        if (t->delayPending) {
            if (t->elapsed < t->delay) continue;
            // The time beyond the delay counts toward the interval. With delay 1.0, interval 0.5
            // and 1.6 elapsed, 0.6 is left: the delayed call is made, then one interval call, and
            // 0.1 remains.
            t->elapsed -= t->delay;
            t->delayPending = false;
            if (!fire(t->delay) || t->interval <= 0.0f) continue;
        } else if (t->interval <= 0.0f) {
            t->elapsed = 0.0;
            fire(dt);
            continue;
        }
        // A long frame catches up here: 1.2 elapsed at interval 0.5 makes two calls and keeps 0.2.
        while (t->elapsed >= t->interval) {
            t->elapsed -= t->interval;
            if (!fire(t->interval)) break;
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

}  // namespace engine
