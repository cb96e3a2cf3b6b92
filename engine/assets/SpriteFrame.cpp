/*
 * Builds frames after checking that their region fits the texture. The whole-texture overload goes
 * through the same check as the other, and a new frame is handed to autorelease, so a caller that
 * keeps it must retain it.
 */
#include "engine/assets/SpriteFrame.h"

#include "engine/base/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    const Size size = texture->contentSize();
    return create(texture, Rect(0, 0, size.width, size.height));
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 trimOffset,
                                 Size originalSize) {
    if (!texture) return nullptr;
    // Size of the region as stored: a rotated 30x50 frame takes 50 pixels across and 30 down, so
    // the bounds check needs the sides swapped.
    const float w = rotated ? rect.size.height : rect.size.width;
    const float h = rotated ? rect.size.width : rect.size.height;
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0 ||
        rect.origin.x + w > static_cast<float>(texture->pixelsWide()) ||
        rect.origin.y + h > static_cast<float>(texture->pixelsHigh())) {
        DL_LOGW("texture", "frame region (%g, %g, %g, %g) lies outside the %dx%d texture %s", rect.origin.x,
                rect.origin.y, rect.size.width, rect.size.height, texture->pixelsWide(), texture->pixelsHigh(),
                texture->key().c_str());
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->trimOffset_ = trimOffset;
    // Without a full original size, as with the default, the frame counts as untrimmed.
    frame->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

}  // namespace engine
