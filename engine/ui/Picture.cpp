/*
 * Turns a picture name into a sprite frame and puts frames to use. findPicture does the lookup,
 * loadStatePicture stores its result in a widget's slot and then runs a callback, and
 * showKeepingSize swaps the frame a sprite shows.
 */
#include "engine/ui/Picture.h"

#include "engine/base/Context.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

SpriteFrame* findPicture(const std::string& name, PictureSource source) {
    if (name.empty()) return nullptr;
    // Without a context both lookups below give null, so a missing cache ends like a missing
    // picture.
    Context* ctx = hasContext() ? &context() : nullptr;
    if (source == PictureSource::SpriteFrame) {
        SpriteFrame* frame = ctx && ctx->spriteFrames ? ctx->spriteFrames->spriteFrameByName(name) : nullptr;
        if (!frame) DL_LOGW("ui", "no sprite frame named %s", name.c_str());
        return frame;
    }
    Texture2D* texture = ctx && ctx->textures ? ctx->textures->addImage(name) : nullptr;
    if (!texture) {
        // The texture cache has said why when it exists.
        if (!ctx || !ctx->textures) DL_LOGW("ui", "no texture cache to load %s", name.c_str());
        return nullptr;
    }
    return SpriteFrame::create(texture);
}

bool loadStatePicture(RefPtr<SpriteFrame>& slot, const std::string& name, PictureSource source,
                      const std::function<void()>& onStored) {
    if (name.empty()) return true;
    SpriteFrame* frame = findPicture(name, source);
    if (!frame) return false;
    slot = frame;
    // Runs after the slot is filled, so the callback can already read the new frame there.
    if (onStored) onStored();
    return true;
}

void showKeepingSize(Sprite& sprite, SpriteFrame* frame) {
    if (frame == sprite.spriteFrame()) return;
    const Size keep = sprite.contentSize();
    sprite.setSpriteFrame(frame);
    // The qualified call runs Node's version directly, bypassing any override in Sprite.
    sprite.Node::setContentSize(keep);
}

}  // namespace engine
