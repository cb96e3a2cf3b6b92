#include "engine/ui/DragTracker.h"

namespace engine {

void DragTracker::begin(float position) {
    clock_ = 0.0;
    samples_.clear();
    samples_.push_back({0.0, position});
}

void DragTracker::record(float position) {
    samples_.push_back({clock_, position});
    // Keep one sample older than the window, so that the window is always spanned.
    while (samples_.size() > 2 && samples_[1].time <= clock_ - kWindow) samples_.pop_front();
}

float DragTracker::velocity() const {
    if (samples_.size() < 2) return 0.0f;
    const Sample& last = samples_.back();
    const Sample& first = samples_.front();
    const double span = last.time - first.time;
    if (span <= 0.0) return 0.0f;
    return static_cast<float>((last.position - first.position) / span);
}

}  // namespace engine
