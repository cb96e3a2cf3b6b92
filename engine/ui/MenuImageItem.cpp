/*
 * Switches a sprite between a normal and a pressed picture and runs a handler on activation.
 * Picture loads and selection changes meet in refreshLook(), which chooses the frame from the
 * current state.
 */
#include "engine/ui/MenuImageItem.h"

#include "engine/base/StateWriter.h"
#include "engine/ui/Picture.h"

namespace engine {

MenuImageItem* MenuImageItem::create(const std::string& normal, const std::string& pressed, ActivateHandler onActivate,
                                     PictureSource source) {
    auto* item = new MenuImageItem();
    item = finishCreate(item, item->init());
    if (!item) return nullptr;
    item->loadNormalPicture(normal, source);
    item->loadPressedPicture(pressed, source);
    item->onActivate_ = std::move(onActivate);
    return item;
}

bool MenuImageItem::loadNormalPicture(const std::string& name, PictureSource source) {
    return loadStatePicture(normal_, name, source, [this] {
        // Only the normal picture sets the content size, so the touch area does not change when
        // the pressed picture appears.
        setContentSize(normal_->originalSize());
        refreshLook();
    });
}

bool MenuImageItem::loadPressedPicture(const std::string& name, PictureSource source) {
    return loadStatePicture(pressed_, name, source, [this] { refreshLook(); });
}

void MenuImageItem::refreshLook() {
    // Without a pressed picture a selected item goes on showing the normal one.
    SpriteFrame* shown = selected_ && pressed_ ? pressed_.get() : normal_.get();
    showKeepingSize(*this, shown);
}

void MenuImageItem::activate() {
    if (!onActivate_) return;
    // The handler may remove this item or set another handler while it runs. The extra reference
    // and the copied function keep both alive until the call returns.
    RefPtr<MenuImageItem> keep(this);
    ActivateHandler handler = onActivate_;
    handler(this);
}

void MenuImageItem::setSelected(bool selected) {
    selected_ = selected && enabled_;
    refreshLook();
}

void MenuImageItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Enabling the item again does not bring the selection back.
    if (!enabled_) setSelected(false);
}

void MenuImageItem::describe(StateWriter& out) const {
    Sprite::describe(out);
    out.boolean("enabled", enabled_);
}

}  // namespace engine
