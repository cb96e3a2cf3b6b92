#include "engine/app/TransitionScene.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Frames of 1/60 s summed in floats fall a hair short of a whole second; that much
// short counts as done, so a 1 s fade takes 60 such frames and not 61.
constexpr float kSlack = 1e-4f;
}  // namespace

bool TransitionScene::initTransition(Scene* outgoing, Scene* incoming, float seconds) {
    assert(incoming && "a transition needs the incoming scene");
    if (!incoming || !Scene::init()) return false;
    outgoing_ = outgoing;
    incoming_ = incoming;
    duration_ = seconds > 0.0f ? seconds : 0.0f;
    return true;
}

float TransitionScene::progress() const {
    if (duration_ <= 0.0f) return 1.0f;
    return std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
}

void TransitionScene::advance(float dt) {
    if (dt > 0.0f) elapsed_ += dt;
    if (elapsed_ + kSlack >= duration_) elapsed_ = duration_;
}

}  // namespace engine
