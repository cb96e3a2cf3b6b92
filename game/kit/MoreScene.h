// MoreScene: the more-games catalogue in landscape. One paged view per category
// ("ChildrenGame", "YoungChildrenLearn", "PuzzleGames"), nine cards a page in three
// columns filled top to bottom, page dots under the view that follow the current page,
// page arrows, category buttons, and a download button per card that opens the entry's
// `url_i` through the host. "Return" pops the scene, so the screen is pushed over
// another scene. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/kit/CatalogueScreen.h"

class MoreScene : public kit::CatalogueScreen {
public:
    // The screen, built from "MoreGames/MoreScene.csb" and the data holder. Autoreleased;
    // null when the scene file cannot be loaded.
    static MoreScene* create();

    std::string_view typeName() const override { return "MoreScene"; }

    // Fills the view with the list's entries, 9 to a page, from the card template.
    void initPageView(engine::PageView* view, std::vector<kit::game*>* list, engine::Node* cardTemplate,
                      const std::string& cardPicture);
    // Page dots of the current view: create, remove, refresh.
    void createDian();
    void removeDian();
    void calculateDian(float dt);

    // close_Btn: the shared "Return" (kit::CatalogueScreen).
    void proOrNextPageEvent(engine::Button* sender, engine::TouchEventType type);
    void gameTypeBtn(engine::Button* sender, engine::TouchEventType type);
    void download_Btn(engine::Button* sender, engine::TouchEventType type);

    engine::PageView* currentView() const { return current_; }

    static constexpr float kShownX = 36.0f;

protected:
    MoreScene();
    bool init() override;

private:
    std::vector<kit::game*>* listOf(const engine::PageView* view) const;

    engine::PageView* current_ = nullptr;
    engine::PageView* childrenGame_ = nullptr;
    engine::PageView* youngChildrenLearn_ = nullptr;
    engine::PageView* puzzleGames_ = nullptr;
    engine::Sprite* highlightedDot_ = nullptr;
};
