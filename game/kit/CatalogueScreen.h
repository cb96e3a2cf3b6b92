// CatalogueScreen: what the landscape (MoreScene) and portrait (MoreScene_Vertical)
// catalogue screens share. Their scene file with its background "bg" and card template
// "test", the "Return" button that pops the scene (the Back key does the same), the category buttons (English
// pictures unless the language code asks for the Chinese ones; the chosen one shows its
// full-colour look and takes no taps), the arrow buttons, and opening an entry's `url_i`
// through the host. The views, their filling and the handlers that move them are each
// screen's own. The helpers add nodes only where a screen calls them, so each screen
// keeps its own child order. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PictureSource.h"
#include "game/kit/MoreScene_Date.h"

namespace kit {

class CatalogueScreen : public engine::Scene {
public:
    // "Return" (on "ended"): disables the sender and pops the running scene.
    void close_Btn(engine::Button* sender, engine::TouchEventType type);

    // Where the views of the categories not shown wait, off the canvas.
    static constexpr float kHiddenX = 10000.0f;

protected:
    struct Look {
        const char* sceneFile;  // "MoreGames/MoreScene.csb" or "MoreGames_Vertical/MoreScene.csb"
        const char* folder;     // "MoreGames/" or "MoreGames_Vertical/": pictures below it
        engine::PictureSource categoryPictures;  // where the category buttons' pictures come from
    };
    explicit CatalogueScreen(Look look) : look_(look) {}

    // Keeps the visible size and the data holder, adds the scene file's root at local
    // z-order 0 and remembers "bg". False when the scene file cannot be loaded.
    bool loadScreen();
    // The scene file's card template "test" (null, logged, when it is missing).
    engine::Node* cardTemplate() const;
    // True when there is a template to build cards from; logs once per list otherwise.
    bool canBuildCards(const engine::Node* cardTemplate) const;
    // "Return" gets close_Btn; each named category button gets `handler` and, unless the
    // Chinese forms are used, the pictures folder + "Img/" + name + "1e.png" (normal) and
    // "2e.png" (pressed and disabled).
    void wireButtons(const std::vector<const char*>& categories, const engine::Button::TouchHandler& handler);
    // The chosen category's button shows its full-colour (disabled) look and takes no taps.
    void markChosenCategory(const std::string& name);
    // A new arrow from the folder's "Img/page1.png" (normal) and "Img/page2.png"
    // (pressed), named and placed, with `handler`, added to the screen.
    engine::Button* addArrow(const char* name, engine::Vec2 at, const engine::Button::TouchHandler& handler);
    // Opens the `url_i` of entry `index` of `entries` through the host; nothing for an
    // index outside the list.
    void openEntry(const std::vector<game*>* entries, int index) const;
    bool chinese() const;
    const char* sceneFile() const { return look_.sceneFile; }
    const char* folder() const { return look_.folder; }

    engine::Size visibleSize_;
    MoreScene_Date* data_ = nullptr;
    engine::Sprite* bg_ = nullptr;
    engine::Node* root_ = nullptr;
    std::vector<engine::Button*> categoryButtons_;
    std::string languageCode_;  // empty: the English forms

private:
    Look look_;
};

}  // namespace kit
