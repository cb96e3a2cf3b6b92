// ClippingNode: shows its children only where its stencil draws.
//
// The stencil is any subtree (a draw node, a sprite, a node holding either); it is
// not drawn itself, it only marks pixels. Alpha threshold 1 (the default): every
// pixel the stencil draws counts, whatever its alpha (a sprite's whole rectangle; a
// draw node's strokes). Below 1: only stencil pixels whose alpha is above the
// threshold count (0: the opaque and partly transparent parts of a picture).
// Inverted: the children show everywhere except there. Clipping nodes nest (up to 8
// levels, the stencil buffer's bits; deeper ones draw unclipped, with a warning).
// Without a stencil the children draw unclipped.
//
// Global z order: the clipping node's children are sorted among themselves and never
// leave it; the whole clipped group sorts among its surroundings by the clipping
// node's own global z.
//
// The renderer picks the cheapest equal way to clip: a scissor box for a whole
// rectangle (a sprite stencil at threshold 1), the baked canvas as a mask for a draw-node
// stencil over pictures, the stencil buffer otherwise. A drawing board's strokes are
// one StrokeStack child, which shows them all as one baked canvas.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class StateWriter;

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;

    std::string_view typeName() const override { return "ClippingNode"; }
    // State dumps: "alphaThreshold" and "inverted".
    void describe(StateWriter& out) const override;

    // The stencil is retained; it enters and exits with the clipping node.
    Node* stencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    float alphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) override;
    void onEnter() override;
    void onExit() override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
