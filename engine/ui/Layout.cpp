/*
 * Draws a background behind a node's children and can cut those children off at the content
 * rectangle. visit() wraps the inherited traversal in clip commands when clipping is on, and
 * draw() puts down the picture or, without one, the flat fill. The background sprite is not a
 * child, so draw() hands it the node's colour and z order before each use.
 */
#include "engine/ui/Layout.h"

#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/BoxQuad.h"
#include "engine/ui/Picture.h"

namespace engine {

Layout* Layout::create() {
    auto* l = new Layout();
    return finishCreate(l, l->init());
}

Layout* Layout::create(Size size) {
    Layout* l = create();
    if (l) l->setContentSize(size);
    return l;
}

bool Layout::setBackgroundPicture(const std::string& name, PictureSource source) {
    if (name.empty()) {
        background_ = nullptr;
        backgroundSprite_ = nullptr;
        return true;
    }
    // The lookup comes before any member changes, so a failed one leaves the old picture and its
    // sprite in place.
    SpriteFrame* frame = findPicture(name, source);
    if (!frame) return false;
    background_ = frame;
    if (!backgroundSprite_) backgroundSprite_ = Sprite::create();
    backgroundSprite_->setSpriteFrame(frame);
    return true;
}

void Layout::setBackgroundColor(Color3B color, std::uint8_t opacity) { fill_ = Fill{color, opacity}; }

void Layout::visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!clipping_ || !isVisible()) {
        Node::visit(queue, parentToWorld, parentOpacity);
        return;
    }
    // Needed only for the clip shape. Node::visit() below still gets parentToWorld, because
    // passing world would apply this node's transform twice.
    const AffineTransform world = parentToWorld * nodeToParentTransform();
    const Size s = contentSize();
    const Color4B opaque{255, 255, 255, 255};
    queue.beginClip(globalZOrder(), 1.0f, false);
    queue.addQuad(globalZOrder(), nullptr, boxQuad(world, s, opaque));
    queue.beginClipContent();
    Node::visit(queue, parentToWorld, parentOpacity);
    queue.endClip();
}

void Layout::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    const Size s = contentSize();
    if (s.width <= 0 || s.height <= 0 || opacity <= 0) return;
    if (backgroundSprite_) {
        const Size picture = backgroundSprite_->contentSize();
        // The scale below divides by these sizes. An empty picture draws nothing, and the flat
        // fill does not step in for it.
        if (picture.width <= 0 || picture.height <= 0) return;
        backgroundSprite_->setColor(color());
        backgroundSprite_->setGlobalZOrder(globalZOrder());
        const AffineTransform stretch = AffineTransform::scaling(s.width / picture.width, s.height / picture.height);
        backgroundSprite_->draw(queue, world * stretch, opacity);
        return;
    }
    if (!fill_) return;
    // The two opacities multiply: a node at 0.5 with a fill opacity of 51 gives 0.5 * 51 / 255 =
    // 0.1.
    const Color4B c = premultipliedColor(fill_->color, opacity * static_cast<float>(fill_->opacity) / 255.0f);
    queue.addQuad(globalZOrder(), nullptr, boxQuad(world, s, c));
}

void Layout::describe(StateWriter& out) const {
    if (backgroundSprite_) out.text("background", backgroundSprite_->pictureName());
    out.boolean("clipping", clipping_);
}

}  // namespace engine
