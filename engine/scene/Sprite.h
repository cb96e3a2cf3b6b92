// Sprite: a node that shows a picture (a texture, or a frame of an atlas).
//
// The content size is the picture's (original, untrimmed) size; the anchor defaults
// to the centre. The node colour tints the picture (a multiply: black keeps only the
// shape, white leaves it unchanged) and the opacity fades it; pictures are drawn with
// premultiplied alpha. Negative scale and the flip flags mirror it. A sprite without
// a picture draws nothing.
#pragma once

#include <string>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class StateWriter;

class Sprite : public Node {
public:
    // An empty sprite (no picture yet). Autoreleased.
    static Sprite* create();
    // The picture at a resource path through the texture cache; null when it does not
    // load (logged by the cache).
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache; null when the name is unknown (logged).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    std::string_view typeName() const override { return "Sprite"; }
    // State dumps: "frame" (an atlas frame's name) or "texture" (the picture's resource name).
    void describe(StateWriter& out) const override;

    // Replaces the picture; the content size follows it. False (and no change) when
    // the path does not load.
    bool setTexture(const std::string& path);
    void setTexture(Texture2D* texture);
    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& frameName);

    Texture2D* texture() const { return frame_ ? frame_->texture() : nullptr; }
    SpriteFrame* spriteFrame() const { return frame_.get(); }
    // The texture's path or the frame's name (for state dumps).
    std::string pictureName() const;

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    Sprite();

private:
    RefPtr<SpriteFrame> frame_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
