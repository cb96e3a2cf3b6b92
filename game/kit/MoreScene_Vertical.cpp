/*
 * Builds the portrait catalogue and answers its buttons. init() creates and fills all four lists
 * at once, and from then on a category change only moves lists in and out of view and repoints
 * current_. The arrows and the download buttons act on current_, so it has to be the list on
 * screen. A download button carries just its entry's index, which is looked up in the data
 * holder's list when it is released; that list must therefore keep its order while the screen is
 * up.
 */
#include "game/kit/MoreScene_Vertical.h"

#include <algorithm>

#include "engine/ui/Layout.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/CatalogueCards.h"

namespace {

constexpr const char* kSceneFile = "MoreGames_Vertical/MoreScene.csb";
constexpr engine::Size kListSize{628.0f, 825.0f};
constexpr float kRowHeight = 134.0f;
constexpr float kRowGap = 15.0f;

struct Category {
    const char* button;  // the category button's name
    const char* list;    // the list's name
    const char* background;
};
// The order all, children, puzzles, young children is shared by index with the arrays in init()
// and gameTypeBtn(); a change here has to be made there too.
constexpr Category kCategories[4] = {
    {"All", "all", "MoreGames_Vertical/Img/PuzzleGames_bg.png"},
    {"ChildrenGame", "childrenGame", "MoreGames_Vertical/Img/ChildrenGame_bg.png"},
    {"PuzzleGames", "puzzleGames", "MoreGames_Vertical/Img/PuzzleGames_bg.png"},
    {"YoungChildrenLearn", "youngChildrenLearn", "MoreGames_Vertical/Img/YoungChildrenLearn_bg.png"},
};

}  // namespace

MoreScene_Vertical::MoreScene_Vertical()
    : CatalogueScreen({kSceneFile, "MoreGames_Vertical/", engine::PictureSource::File}) {}

MoreScene_Vertical* MoreScene_Vertical::create() {
    auto* scene = new MoreScene_Vertical();
    return engine::finishCreate(scene, scene->init());
}

bool MoreScene_Vertical::init() {
    if (!Scene::init()) return false;
    // 1.
    if (!loadScreen()) return false;
    engine::Node* cardPlaces = cardTemplate();

    // 2. Four lists; "all" is shown.
    std::vector<kit::game*>* lists[4] = {data_->getAllGame_V(), data_->getChildrenGame_V(), data_->getPuzzleGames_V(),
                                    data_->getYoungChildrenLearn_V()};
    const char* cards[4] = {"MoreGames_Vertical/Img/13.png", "MoreGames_Vertical/Img/11.png",
                            "MoreGames_Vertical/Img/12.png", "MoreGames_Vertical/Img/13.png"};
    MyListView** slots[4] = {&all_, &childrenGame_, &puzzleGames_, &youngChildrenLearn_};
    for (int i = 0; i < 4; ++i) {
        MyListView* list = MyListView::create();
        list->setName(kCategories[i].list);
        list->setDirection(engine::ScrollDirection::Vertical);
        list->setBounceEnabled(true);
        list->setContentSize(kListSize);
        // The first list starts in view and the other three wait far to the right, already filled.
        list->setPosition(i == 0 ? kShownX : 3000.0f, -0.68f);
        addChild(list);
        init_AllListView(list, lists[i], cardPlaces, cards[i]);
        *slots[i] = list;
    }
    current_ = all_;

    // 3. Buttons.
    wireButtons({kCategories[0].button, kCategories[1].button, kCategories[2].button, kCategories[3].button},
                [this](engine::Button* b, engine::TouchEventType t) { gameTypeBtn(b, t); });
    markChosenCategory("All");

    // 4. Scroll arrows; the picture points left and is turned up and down.
    const struct {
        const char* name;
        engine::Vec2 at;
        float rotation;
    } arrows[2] = {{"proPage", {311.9f, 820.0f}, 90.0f}, {"nextPage", {311.9f, 32.0f}, -90.0f}};
    for (const auto& a : arrows)
        addArrow(a.name, a.at, [this](engine::Button* b, engine::TouchEventType t) { proOrNextPageEvent(b, t); })
            ->setRotation(a.rotation);
    return true;
}

void MoreScene_Vertical::init_AllListView(MyListView* list, std::vector<kit::game*>* entries, engine::Node* cardTemplate,
                                          const std::string& cardPicture) {
    if (!list || !entries || entries->empty() || !canBuildCards(cardTemplate)) return;
    const kit::CardStyle style{folder(), 26.0f, 250.0f};
    const bool useChinese = chinese();
    const float n = static_cast<float>(entries->size());
    // Each entry takes a row and a gap, plus 30 spare: ten entries give 1340 + 150 + 30 = 1520,
    // which scrolls in the 825 high list, while four give 626 and fit.
    const float height = kRowHeight * n + kRowGap * n + 30.0f;
    engine::Layout* container = engine::Layout::create({kListSize.width, height});
    for (std::size_t i = 0; i < entries->size(); ++i) {
        engine::Button* download = nullptr;
        engine::Sprite* card = kit::buildCard(*(*entries)[i], cardTemplate, cardPicture, style, useChinese, &download);
        // A card that could not be built leaves its row blank. The index still advances, so the
        // later tags keep matching their entries.
        if (!card) continue;
        const engine::Size size = card->contentSize();
        const float fi = static_cast<float>(i);
        // Rows are placed from the container's top downwards. With ten cards 134 high, the first
        // is at y = 1520 - 67 - 40 = 1413, the next 149 lower at 1264 and the last at 72. The step
        // uses the card's own height but the container uses kRowHeight, so the card pictures have
        // to stay close to that height.
        card->setPosition(size.width / 2.0f - 5.0f, height - (fi * size.height + kRowGap * fi) - size.height / 2.0f - 40.0f);
        container->addChild(card);
        if (download) {
            // download_Btn reads this tag back as the index into the shown list's entries.
            download->setTag(static_cast<int>(i));
            download->setTouchHandler([this](engine::Button* b, engine::TouchEventType t) { download_Btn(b, t); });
        }
    }
    list->pushBackItem(container);
}

void MoreScene_Vertical::proOrNextPageEvent(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !current_) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    const int p = current_->getVerticalPercent();
    // The target stays within 0 to 100: from 95 the down arrow goes to 100, and from 4 the up
    // arrow goes to 0. A sender not named "proPage" scrolls down.
    const int target = sender->name() == "proPage" ? std::max(p - 10, 0) : std::min(p + 10, 100);
    current_->scrollToPercentVertical(static_cast<float>(target), kScrollSeconds, true);
}

void MoreScene_Vertical::gameTypeBtn(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Began) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    MyListView* lists[4] = {all_, childrenGame_, puzzleGames_, youngChildrenLearn_};
    for (int i = 0; i < 4; ++i) {
        if (sender->name() != kCategories[i].button) continue;
        // Hiding comes before showing, because the chosen category may be the current one: its
        // list is then moved away and straight back, where the reverse order would leave it out of
        // view.
        if (current_) current_->setPositionX(kHiddenX);
        current_ = lists[i];
        if (bg_) bg_->setTexture(kCategories[i].background);
        current_->setPositionX(kShownX);
        markChosenCategory(kCategories[i].button);
        return;
    }
}

// On release, not on touch-down: a finger that starts a scroll on a card's button
// must not open the store.
void MoreScene_Vertical::download_Btn(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    feedback::playTouchSound(feedback::TouchSound::Pick);
    openEntry(entriesOf(current_), sender->tag());
}

// Finds the entries by the list's name, as init() set it from kCategories. A name changed there
// must be changed here as well, or the list has no entries to open.
std::vector<kit::game*>* MoreScene_Vertical::entriesOf(const MyListView* list) const {
    if (!list) return nullptr;
    if (list->name() == "childrenGame") return data_->getChildrenGame_V();
    if (list->name() == "youngChildrenLearn") return data_->getYoungChildrenLearn_V();
    if (list->name() == "puzzleGames") return data_->getPuzzleGames_V();
    if (list->name() == "all") return data_->getAllGame_V();
    return nullptr;
}
