/*
 * Drives several actions on one target from one clock and ends each at its own length. Creation
 * takes the longest length for the group, and starting starts every part and clears finished_.
 * step() makes update() read the double clock, which update() turns into a separate fraction for
 * each part. finished_ shares its indices with parts_ and keeps an ended part from being updated
 * or stopped again before the next start.
 */
#include "engine/actions/InParallel.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

InParallel* InParallel::create(const std::vector<FiniteTimeAction*>& parts) {
    auto* a = new InParallel();
    return finishCreate(a, a->initWithParts(parts));
}

bool InParallel::initWithParts(const std::vector<FiniteTimeAction*>& parts) {
    float longest = 0.0f;
    for (FiniteTimeAction* p : parts) {
        if (!p) {
            DL_LOGW("actions", "InParallel: a null part is skipped");
            continue;
        }
        parts_.emplace_back(p);
        longest = std::max(longest, p->duration());
    }
    finished_.assign(parts_.size(), false);
    return IntervalAction::initWithDuration(longest);
}

void InParallel::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    finished_.assign(parts_.size(), false);
    for (auto& p : parts_) p->startWithTarget(target);
}

void InParallel::step(float dt) {
    stepping_ = true;
    IntervalAction::step(dt);
    stepping_ = false;
}

void InParallel::update(float t) {
    // A direct update() call, as from an enclosing group, has no current elapsed_, so the time
    // comes from t. With parts of 1 s and 2 s, t = 0.25 means 0.5 s: the parts get 0.5 and 0.25.
    const double now = stepping_ && t < 1.0f ? elapsed_ : static_cast<double>(t) * static_cast<double>(duration_);
    for (std::size_t i = 0; i < parts_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* part = parts_[i].get();
        const double length = static_cast<double>(part->duration());
        // A zero-length part ends as soon as now is 0, so the division below is not reached for
        // it.
        const bool ends = t >= 1.0f || now >= length;
        part->update(ends ? 1.0f : static_cast<float>(now / length));
        if (!target_) return;  // a part stopped the group
        if (ends) {
            // Marked before stop(), so a group stop triggered from there does not stop this part
            // twice.
            finished_[i] = true;
            if (part->target()) part->stop();
        }
    }
}

void InParallel::stop() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (!finished_[i] && parts_[i]->target()) parts_[i]->stop();
        finished_[i] = true;
    }
    IntervalAction::stop();
}

InParallel* InParallel::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts_.size());
    for (const auto& p : parts_) copies.push_back(p->clone());
    return create(copies);
}

InParallel* InParallel::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(parts_.size());
    for (const auto& p : parts_) {
        FiniteTimeAction* r = p->reverse();
        if (!r) {
            DL_LOGW("actions", "InParallel: a part has no reverse");
            return nullptr;
        }
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace engine
