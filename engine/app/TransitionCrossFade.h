// TransitionCrossFade: the outgoing scene fades out while the incoming one fades in,
// both drawn at once (the outgoing behind), by the opacity they are visited with:
// outgoing 1 - progress, incoming progress. The scenes' own opacity stays untouched.
#pragma once

#include "engine/app/TransitionScene.h"

namespace engine {

class TransitionCrossFade : public TransitionScene {
public:
    // Autoreleased; null when incoming is null.
    static TransitionCrossFade* create(float seconds, Scene* incoming, Scene* outgoing);
    std::string_view typeName() const override { return "TransitionCrossFade"; }

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) override;

private:
    TransitionCrossFade() = default;
};

}  // namespace engine
