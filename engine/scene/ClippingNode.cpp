/*
 * Draws a node's subtree through a stencil node by bracketing the two in the render queue:
 * beginClip, the stencil, beginClipContent, the content, endClip. The stencil is held outside the
 * child list, so its enter and exit calls are forwarded here, guarded by isRunning() so that
 * neither is sent twice.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* made = new ClippingNode();
    ClippingNode* node = finishCreate(made, made->init());
    if (node) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    // A stencil still running at destruction gets its onExit before the member reference is
    // released.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    // The old stencil must exit before the assignment below, which may release the last reference
    // to it.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(queue, parentToWorld, parentOpacity);
        return;
    }
    const AffineTransform world = parentToWorld * nodeToParentTransform();
    const float own = parentOpacity * static_cast<float>(opacity()) / 255.0f;
    const float forChildren = opacityForChildren(parentOpacity);
    queue.beginClip(globalZOrder(), alphaThreshold_, inverted_);
    // The stencil marks pixels only; its opacity does not matter.
    stencil_->visit(queue, world, 1.0f);
    queue.beginClipContent();
    const std::vector<Node*> kids = sortedChildren();
    std::size_t i = 0;
    // Relies on the children being sorted by local z: negative ones go beneath the node's own
    // drawing, the rest above it.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) kids[i]->visit(queue, world, forChildren);
    draw(queue, world, own);
    for (; i < kids.size(); ++i) kids[i]->visit(queue, world, forChildren);
    queue.endClip();
}

void ClippingNode::describe(StateWriter& out) const {
    out.number("alphaThreshold", static_cast<double>(alphaThreshold_));
    out.boolean("inverted", inverted_);
}

}  // namespace engine
