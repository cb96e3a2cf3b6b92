/*
 * Runs actions back to back by comparing one clock with cumulative end times. Creation fills ends_
 * in step with parts_, and starting only rewinds the cursor, since update() starts each part on
 * reaching it. update() finishes every part the clock has passed, then updates the one it lands
 * in. current_ and currentStarted_ carry the place between calls; the cursor moves only forward
 * until the next start.
 */
#include "engine/actions/InSequence.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

InSequence* InSequence::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new InSequence();
    return finishCreate(a, a->initWithParts(parts));
}

bool InSequence::initWithParts(const std::vector<FiniteTimeAction*>& parts) {
    double total = 0.0;
    for (FiniteTimeAction* p : parts) {
        if (!p) {
            DL_LOGW("actions", "InSequence: a null part is skipped");
            continue;
        }
        parts_.emplace_back(p);
        total += static_cast<double>(p->duration());
        // Parts of 1, 0 and 2 s give ends_ 1, 1, 3; a repeated value marks a zero-length part.
        ends_.push_back(total);
    }
    return IntervalAction::initWithDuration(static_cast<float>(total));
}

void InSequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void InSequence::step(float dt) {
    stepping_ = true;
    IntervalAction::step(dt);
    stepping_ = false;
}

void InSequence::update(float t) {
    double now = static_cast<double>(t) * static_cast<double>(duration_);
    // duration_ is the sum rounded to float, so the end is read from the double total instead.
    if (t >= 1.0f) {
        now = ends_.empty() ? 0.0 : ends_.back();
    } else if (stepping_) {
        now = elapsed_;
    }
    while (target_ && current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        if (!currentStarted_) {
            part->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
        // With parts of 1 s and 2 s, now = 1.5 finishes the first and loops; the second starts and
        // gets 0.25. At t = 1 all remaining parts run to their end in this call.
        if (now >= ends_[current_] || t >= 1.0f) {
            part->update(1.0f);
            // The part may have stopped the whole sequence (a callback stopping all actions).
            if (!target_) return;
            if (part->target()) part->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        const double length = ends_[current_] - begin;
        const double local = length > 0.0 ? std::clamp((now - begin) / length, 0.0, 1.0) : 1.0;
        part->update(static_cast<float>(local));
        return;
    }
}

void InSequence::stop() {
    // Only the current part can be running: earlier ones were stopped on finishing, later ones
    // have not started.
    if (currentStarted_ && current_ < parts_.size()) {
        FiniteTimeAction* part = parts_[current_].get();
        // Cleared before the part's stop(), so a nested stop of the sequence does not stop it
        // again.
        currentStarted_ = false;
        if (part->target()) part->stop();
    }
    IntervalAction::stop();
}

InSequence* InSequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const auto& p : parts_) copies.push_back(p->clone());
    return create(copies);
}

InSequence* InSequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            DL_LOGW("actions", "InSequence: a part has no reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace engine
