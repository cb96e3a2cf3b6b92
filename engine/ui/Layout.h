// Layout: a sized container with an optional background.
//
// The background is a picture stretched over the content size, or, without one, a
// flat colour filled over it. Children are placed in the layout's own coordinates
// (origin at its bottom-left corner; the anchor defaults to (0, 0)). With clipping on,
// the children show only inside the layout's rectangle, and widgets inside it cannot
// be touched outside it. The node colour tints the background picture; the opacity
// fades background and children alike.
//
// Layouts are the pages of a PageView and the base of ScrollView and PageView.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/SpriteFrame.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/PictureSource.h"

namespace engine {

class Layout : public Node {
public:
    // An empty layout of size 0 or the given size. Autoreleased.
    static Layout* create();
    static Layout* create(Size size);

    std::string_view typeName() const override { return "Layout"; }
    void describe(StateWriter& out) const override;

    // Shows the picture stretched over the content size. False (logged, the old
    // background kept) when it cannot be found; an empty name removes the picture.
    bool setBackgroundPicture(const std::string& name, PictureSource source = PictureSource::File);
    SpriteFrame* backgroundPicture() const { return background_.get(); }
    // A flat fill, drawn when there is no background picture.
    void setBackgroundColor(Color3B color, std::uint8_t opacity = 255);
    void removeBackgroundColor() { fill_.reset(); }
    bool hasBackgroundColor() const { return fill_.has_value(); }

    // Cut the children off at the content rectangle.
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, float parentOpacity) override;
    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

protected:
    Layout() = default;

private:
    struct Fill {
        Color3B color;
        std::uint8_t opacity = 255;
    };
    RefPtr<SpriteFrame> background_;
    RefPtr<Sprite> backgroundSprite_;  // draws the background; not a child
    std::optional<Fill> fill_;
    bool clipping_ = false;
};

}  // namespace engine
