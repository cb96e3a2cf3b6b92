/*
 * Shows a picture as one textured quad. The create and set forms that take a path or name look it
 * up in the context's caches, and the picture then reaches setSpriteFrame(SpriteFrame*), where
 * frame and content size change together. draw() turns the frame's rectangle, trim offset and
 * rotation into corners and texture coordinates and queues them. Without a frame, draw() and
 * describe() put out nothing.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/StateWriter.h"
#include "engine/render/RenderQueue.h"

namespace engine {
namespace {
// Null without an engine context, which the callers treat like a failed lookup.
TextureCache* textureCache() { return hasContext() ? context().textures : nullptr; }
SpriteFrameCache* frameCache() { return hasContext() ? context().spriteFrames : nullptr; }
}  // namespace

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return finishCreate(sprite, sprite->init());
}

Sprite* Sprite::create(const std::string& path) {
    TextureCache* cache = textureCache();
    if (!cache) {
        DL_LOGW("texture", "no texture cache to load %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = cache->addImage(path);
    // A failed load gives null rather than an empty sprite.
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrameCache* cache = frameCache();
    SpriteFrame* frame = cache ? cache->spriteFrameByName(name) : nullptr;
    if (!frame) {
        DL_LOGW("texture", "unknown sprite frame %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::setTexture(const std::string& path) {
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(path) : nullptr;
    // On failure the sprite keeps its current picture and size.
    if (!texture) return false;
    setTexture(texture);
    return true;
}

// Wrapping the texture in a frame leaves draw() a single path for both kinds of picture.
void Sprite::setTexture(Texture2D* texture) { setSpriteFrame(SpriteFrame::create(texture)); }

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // Takes the untrimmed size, so the anchor and layout do not depend on how much of the border
    // was trimmed. A null frame makes the sprite 0 x 0.
    setContentSize(frame ? frame->originalSize() : Size());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrameCache* cache = frameCache();
    SpriteFrame* frame = cache ? cache->spriteFrameByName(frameName) : nullptr;
    if (!frame) {
        DL_LOGW("texture", "unknown sprite frame %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

std::string Sprite::pictureName() const {
    if (!frame_) return {};
    // The frame's name comes first, then the texture's key; with neither, the result is empty.
    if (!frame_->name().empty()) return frame_->name();
    return frame_->texture() ? frame_->texture()->key() : std::string();
}

void Sprite::describe(StateWriter& out) const {
    if (!frame_) return;
    if (!frame_->name().empty()) {
        out.text("frame", frame_->name());
        return;
    }
    if (!frame_->texture()) return;
    // Textures are keyed by full path; dumps show the name below the resource root (or
    // the writable folder), the same on every machine.
    std::string_view key = frame_->texture()->key();
    if (hasContext() && context().files) {
        FileSystem& files = *context().files;
        // At most one root is stripped, the resource root being tried first. With a root of
        // "/app/res/", the key "/app/res/ui/a.png" is written as "ui/a.png"; a key under neither
        // root is written whole.
        for (const std::string& root : {files.resourceRoot(), files.writablePath()}) {
            if (!root.empty() && key.substr(0, root.size()) == root) {
                key.remove_prefix(root.size());
                break;
            }
        }
    }
    out.text("texture", key);
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (!frame_ || !frame_->texture() || opacity <= 0.0f) return;
    Texture2D* texture = frame_->texture();
    const Rect& r = frame_->rect();
    const Size original = frame_->originalSize();
    // The stored part's place inside the original picture, y up.
    const float x0 = frame_->trimOffset().x;
    // The trim offset counts down from the picture's top, while y here grows upwards. With an
    // original of 100 x 80, an offset of (10, 5) and a 60 x 40 rectangle, y0 is 80 - 5 - 40 = 35
    // and y1 is 75, which leaves the 5 points of gap at the top.
    const float y0 = original.height - frame_->trimOffset().y - r.size.height;
    const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;

    const float tw = static_cast<float>(texture->pixelsWide()), th = static_cast<float>(texture->pixelsHigh());
    // The rectangle's size is that of the upright picture, so a rotated frame covers the swapped
    // size in the texture: 60 x 40 occupies 40 x 60 pixels. At origin (100, 200) in a 400 x 400
    // texture, u then runs from 0.25 to 0.35 and v from 0.5 to 0.65.
    const float regionW = frame_->rotated() ? r.size.height : r.size.width;
    const float regionH = frame_->rotated() ? r.size.width : r.size.height;
    const float u0 = r.origin.x / tw, v0 = r.origin.y / th;
    const float u1 = (r.origin.x + regionW) / tw, v1 = (r.origin.y + regionH) / th;
    // Texture coordinates of the picture's corners (v grows downwards in the image).
    Vec2 tl{u0, v0}, tr{u1, v0}, bl{u0, v1}, br{u1, v1};
    if (frame_->rotated()) {
        // Stored a quarter turn clockwise: the picture's top edge runs down the right side.
        tl = {u1, v0};
        tr = {u1, v1};
        br = {u0, v1};
        bl = {u0, v0};
    }
    if (flipX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    // Tint and opacity travel in the vertex colour, the same at all four corners, so the texture
    // itself is not changed.
    const Color4B c = premultipliedColor(color(), opacity);
    Quad q;
    q.bl = {world.apply(Vec2(x0, y0)), bl, c};
    q.br = {world.apply(Vec2(x1, y0)), br, c};
    q.tl = {world.apply(Vec2(x0, y1)), tl, c};
    q.tr = {world.apply(Vec2(x1, y1)), tr, c};
    // The corners are already in world points, and the global z goes along for the renderer's
    // sorting across the tree.
    queue.addQuad(globalZOrder(), texture, q);
}

}  // namespace engine
