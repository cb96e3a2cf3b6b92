// SpriteFrame: a region of a texture shown as one picture (an atlas entry, or a whole
// texture).
//
// rect is the region in texture pixels (top-left origin) as the picture appears
// unrotated; a rotated frame is stored in the texture turned a quarter turn
// clockwise, so its region there is rect.height wide and rect.width high. A trimmed
// frame sits inside a larger original picture: originalSize is that picture's size and
// trimOffset the top-left corner of the stored part within it (pixels, y down).
// Reference counted; main thread only.
#pragma once

#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole texture. Null for a null texture. Autoreleased.
    static SpriteFrame* create(Texture2D* texture);
    // A region; null when the region does not lie inside the texture (logged).
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               Vec2 trimOffset = {}, Size originalSize = {});

    Texture2D* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool rotated() const { return rotated_; }
    Vec2 trimOffset() const { return trimOffset_; }
    Size originalSize() const { return originalSize_; }
    // The name the frame cache knows it by (empty for frames made in code).
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

protected:
    SpriteFrame() = default;
    ~SpriteFrame() override = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 trimOffset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
