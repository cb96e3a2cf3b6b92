#include "engine/ui/Tween.h"

namespace engine {
namespace {
// Fast at first, settling gently at the end.
float easeOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
}  // namespace

void Tween::start(float from, float to, double seconds, bool eased) {
    from_ = from;
    to_ = to;
    seconds_ = seconds;
    elapsed_ = 0.0;
    eased_ = eased;
}

float Tween::advance(float dt) {
    elapsed_ += static_cast<double>(dt);
    if (finished()) return to_;
    const float t = static_cast<float>(elapsed_ / seconds_);
    return from_ + (to_ - from_) * (eased_ ? easeOut(t) : t);
}

}  // namespace engine
