// MoreScene_Vertical: the more-games catalogue in portrait. One vertical list per
// category plus one of all entries ("all", shown first), scroll arrows that move the
// list by 10 percent, category buttons, and a download button per card that opens the
// entry's `url_i` through the host. "Return" pops the scene, so the screen is pushed
// over another scene. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/kit/CatalogueScreen.h"
#include "game/kit/MyListView.h"

class MoreScene_Vertical : public kit::CatalogueScreen {
public:
    // The screen, built from "MoreGames_Vertical/MoreScene.csb" and the data holder.
    // Autoreleased; null when the scene file cannot be loaded.
    static MoreScene_Vertical* create();

    std::string_view typeName() const override { return "MoreScene_Vertical"; }

    // Fills the list with one container holding a card per entry, top to bottom.
    void init_AllListView(MyListView* list, std::vector<kit::game*>* entries, engine::Node* cardTemplate,
                          const std::string& cardPicture);
    // The portrait screen has no pages.
    void initPageView() {}

    // close_Btn: the shared "Return" (kit::CatalogueScreen).
    void proOrNextPageEvent(engine::Button* sender, engine::TouchEventType type);
    void gameTypeBtn(engine::Button* sender, engine::TouchEventType type);
    void download_Btn(engine::Button* sender, engine::TouchEventType type);

    MyListView* currentList() const { return current_; }

    static constexpr float kShownX = 5.82f;
    static constexpr float kScrollSeconds = 1.0f;

protected:
    MoreScene_Vertical();
    bool init() override;

private:
    std::vector<kit::game*>* entriesOf(const MyListView* list) const;

    MyListView* current_ = nullptr;
    MyListView* all_ = nullptr;
    MyListView* childrenGame_ = nullptr;
    MyListView* puzzleGames_ = nullptr;
    MyListView* youngChildrenLearn_ = nullptr;
};
