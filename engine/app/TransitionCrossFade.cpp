/*
 * Draws both scenes into one queue by splitting the parent's opacity: at progress 0.25 they get
 * 0.75 and 0.25 of it.
 */
#include "engine/app/TransitionCrossFade.h"

namespace engine {

TransitionCrossFade* TransitionCrossFade::create(float seconds, Scene* incoming, Scene* outgoing) {
    // Null is turned away here, before initTransition() would assert on it.
    if (!incoming) return nullptr;
    auto* t = new TransitionCrossFade();
    return finishCreate(t, t->initTransition(outgoing, incoming, seconds));
}

void TransitionCrossFade::visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!isVisible()) return;
    float p = progress();
    if (outgoing() && p < 1.0f) outgoing()->visit(queue, parentToWorld, parentOpacity * (1.0f - p));
    if (p > 0.0f) incoming()->visit(queue, parentToWorld, parentOpacity * p);
}

}  // namespace engine
