// TransitionScene: a scene that shows the hand-over from one scene to the next over a
// fixed time. The stage runs it in place of the two scenes; both of them run (are
// entered) while it lasts, and the stage advances it once per frame. When it is done
// the stage puts the incoming scene in its place and the outgoing one exits.
//
// Subclasses draw the two scenes in their own way (TransitionCrossFade.h).
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    std::string_view typeName() const override { return "TransitionScene"; }

    // The scene that leaves (may be null) and the one that comes; both are retained.
    Scene* outgoing() const { return outgoing_.get(); }
    Scene* incoming() const { return incoming_.get(); }
    float duration() const { return duration_; }
    // 0 at the start, 1 when done.
    float progress() const;
    bool isDone() const { return elapsed_ >= duration_; }

    // Called by the stage once per frame while the transition runs.
    void advance(float dt);

protected:
    TransitionScene() = default;
    // Incoming must not be null (asserted). A duration that is not positive makes the
    // transition done at once.
    bool initTransition(Scene* outgoing, Scene* incoming, float seconds);

private:
    RefPtr<Scene> outgoing_;
    RefPtr<Scene> incoming_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
};

}  // namespace engine
