// MenuImageItem: a picture in a Menu that is activated by a tap.
//
// It shows its normal picture, or its pressed picture while selected (a finger that
// came down on it is over it). Its content size is the normal picture's; the anchor
// defaults to the centre. The Menu that holds it handles the touches and calls
// activate() when a tap ends on it; the activate handler gets the item (whose tag
// often says what it stands for).
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/PictureSource.h"

namespace engine {

class MenuImageItem : public Sprite {
public:
    using ActivateHandler = std::function<void(MenuImageItem* item)>;

    // An item with its pictures (empty names are skipped; a picture that cannot be
    // found is logged and left out). Autoreleased.
    static MenuImageItem* create(const std::string& normal = {}, const std::string& pressed = {},
                                 ActivateHandler onActivate = {}, PictureSource source = PictureSource::File);

    std::string_view typeName() const override { return "MenuImageItem"; }
    void describe(StateWriter& out) const override;

    // False (logged, the old picture kept) when a non-empty name cannot be found.
    bool loadNormalPicture(const std::string& name, PictureSource source = PictureSource::File);
    bool loadPressedPicture(const std::string& name, PictureSource source = PictureSource::File);

    void setActivateHandler(ActivateHandler handler) { onActivate_ = std::move(handler); }
    // Runs the activate handler (the item stays alive until it returns).
    void activate();

    // Selected: shows the pressed picture. Disabled items cannot be selected.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

protected:
    MenuImageItem() = default;

private:
    void refreshLook();

    RefPtr<SpriteFrame> normal_;
    RefPtr<SpriteFrame> pressed_;
    ActivateHandler onActivate_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine
