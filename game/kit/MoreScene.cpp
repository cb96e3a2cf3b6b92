/*
 * Shows the catalogue as three paged views of cards, one per category, with one view on the canvas
 * and the others waiting at kHiddenX. init builds the views once; a category tap only moves them,
 * swaps the background and rebuilds the page dots. The arrows, dots and download buttons all work
 * on current_, the shown view. Page changes do not report to the dots: a repeating timer reads the
 * page index and lights the matching dot.
 */
#include "game/kit/MoreScene.h"

#include "engine/base/Log.h"
#include "engine/ui/Layout.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/CH.h"
#include "game/kit/CatalogueCards.h"

namespace {

constexpr const char* kTag = "catalogue";
constexpr const char* kSceneFile = "MoreGames/MoreScene.csb";
constexpr engine::Size kViewSize{1065.0f, 400.0f};
// Three columns of three cards; the position arithmetic in initPageView relies on both threes.
constexpr int kPerPage = 9;
constexpr float kDotInterval = 0.1f;

// `name` is at once the name of the button in the scene file, the name of the page view and the
// text listOf compares, so these must stay equal. The order of kCategories also has to match the
// lists and views arrays in init and gameTypeBtn.
struct Category {
    const char* name;
    const char* card;
    const char* background;
};
constexpr Category kCategories[3] = {
    {"ChildrenGame", "MoreGames/Img/11.png", "MoreGames/Img/ChildrenGame_Bg.png"},
    {"YoungChildrenLearn", "MoreGames/Img/12.png", "MoreGames/Img/YoungChildrenLearn_Bg.png"},
    {"PuzzleGames", "MoreGames/Img/13.png", "MoreGames/Img/PuzzleGames_Bg.png"},
};

}  // namespace

MoreScene::MoreScene() : CatalogueScreen({kSceneFile, "MoreGames/", engine::PictureSource::SpriteFrame}) {}

MoreScene* MoreScene::create() {
    auto* scene = new MoreScene();
    return engine::finishCreate(scene, scene->init());
}

bool MoreScene::init() {
    if (!Scene::init()) return false;
    // 1. and 2.
    if (!loadScreen()) return false;
    engine::Node* cards = cardTemplate();

    // 3. One paged view per category; the children's is shown.
    std::vector<kit::game*>* lists[3] = {data_->getChildrenGame_V(), data_->getYoungChildrenLearn_V(),
                                    data_->getPuzzleGames_V()};
    engine::PageView** views[3] = {&childrenGame_, &youngChildrenLearn_, &puzzleGames_};
    for (int i = 0; i < 3; ++i) {
        engine::PageView* view = engine::PageView::create();
        view->setName(kCategories[i].name);
        view->setContentSize(kViewSize);
        view->setPosition(i == 0 ? kShownX : kHiddenX, 24.0f);
        addChild(view);
        initPageView(view, lists[i], cards, kCategories[i].card);
        *views[i] = view;
    }
    current_ = childrenGame_;

    // 4. Buttons.
    wireButtons({kCategories[0].name, kCategories[1].name, kCategories[2].name},
                [this](engine::Button* b, engine::TouchEventType t) { gameTypeBtn(b, t); });
    // Has to follow wireButtons, which fills the list of buttons this call goes through.
    markChosenCategory(current_->name());

    // 5.
    createDian();
    calculateDian(0.0f);  // the first frame already shows the current page's dot

    // 6. Page arrows; the picture points left, "nextPage" is its mirror image.
    const std::pair<const char*, engine::Vec2> arrows[2] = {{"proPage", {35.0f, 216.0f}},
                                                            {"nextPage", {1100.0f, 216.0f}}};
    for (const auto& [name, at] : arrows) {
        engine::Button* arrow =
            addArrow(name, at, [this](engine::Button* b, engine::TouchEventType t) { proOrNextPageEvent(b, t); });
        if (std::string_view(name) == "nextPage") arrow->setScaleX(-1.0f);
    }

    // 7.
    schedule([this](float dt) { calculateDian(dt); }, kDotInterval, "calculateDian");
    return true;
}

void MoreScene::initPageView(engine::PageView* view, std::vector<kit::game*>* list, engine::Node* cardTemplate,
                             const std::string& cardPicture) {
    // A view left without pages here also gets no dots, as createDian makes one per page.
    if (!view || !list || list->empty() || !canBuildCards(cardTemplate)) return;
    const kit::CardStyle style{folder(), 18.0f, 150.0f};
    const bool useChinese = chinese();
    // Rounds up: 9 entries give 1.99 and so one page, 10 give about 2.10 and so two. Even the
    // smallest remainder, 1/9, is enough to carry over.
    const int pages = static_cast<int>(static_cast<float>(list->size()) / kPerPage + 0.99f);
    std::size_t index = 0;
    for (int p = 0; p < pages; ++p) {
        engine::Layout* page = engine::Layout::create(kViewSize);
        for (int slot = 0; slot < kPerPage && index < list->size(); ++slot, ++index) {
            engine::Button* download = nullptr;
            engine::Sprite* card = kit::buildCard(*(*list)[index], cardTemplate, cardPicture, style, useChinese, &download);
            // The loop still advances slot and index, so a card that cannot be built leaves a gap
            // and the later cards keep their own list index.
            if (!card) continue;
            // Cards fill a column from top to bottom before the next one starts: slot 5 is column
            // 1, row 2, which puts x at one card width plus 200 and y at 320 - 2 * (height + 20).
            const int column = slot / 3;
            const int row = slot % 3;
            const engine::Size size = card->contentSize();
            card->setPosition(column * size.width + column * 10.0f + 190.0f, 320.0f - row * (size.height + 20.0f));
            page->addChild(card);
            if (download) {
                // The index runs on across pages, so the first card of the second page is named
                // "9", not "0". download_Btn turns the name back into the index.
                download->setName(CH::toString(static_cast<int>(index)));
                download->setTouchHandler([this](engine::Button* b, engine::TouchEventType t) { download_Btn(b, t); });
            }
        }
        view->addPage(page);
    }
}

void MoreScene::createDian() {
    if (!current_) return;
    for (std::size_t i = 0; i < current_->pageCount(); ++i) {
        engine::Sprite* dot = engine::Sprite::create("MoreGames/Img/dian1.png");
        if (!dot) return;
        dot->setName("dian" + CH::toString(static_cast<int>(i)));
        // The row starts at the middle and grows to the right: at a visible width of 1000 the dots
        // stand at 500, 540 and 580.
        dot->setPosition(visibleSize_.width / 2.0f + 40.0f * static_cast<float>(i), 40.0f);
        addChild(dot);
    }
}

void MoreScene::removeDian() {
    if (!current_) return;
    // Counts the pages of current_, so this has to run while current_ is still the view the dots
    // were made for; gameTypeBtn therefore calls it before switching.
    for (std::size_t i = 0; i < current_->pageCount(); ++i) removeChildByName("dian" + CH::toString(static_cast<int>(i)));
    // The dot is no longer a child of the screen; a pointer kept here would make the next
    // calculateDian call set a picture on it.
    highlightedDot_ = nullptr;
}

void MoreScene::calculateDian(float /*dt*/) {
    if (highlightedDot_) highlightedDot_->setTexture("MoreGames/Img/dian1.png");
    highlightedDot_ = nullptr;
    if (!current_) return;
    // A negative index counts as page 0, so the name looked up is one createDian can have given.
    const int page = std::max(current_->currentPageIndex(), 0);
    DL_LOGD(kTag, "page %d", page);
    if (auto* dot = dynamic_cast<engine::Sprite*>(getChildByName("dian" + CH::toString(page)))) {
        dot->setTexture("MoreGames/Img/dian2.png");
        highlightedDot_ = dot;
    }
}

void MoreScene::proOrNextPageEvent(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !current_) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    const int page = current_->currentPageIndex();
    // scrollToPage ignores an index outside the pages: the first page stays on "proPage".
    current_->scrollToPage(sender->name() == "proPage" ? page - 1 : page + 1);
}

void MoreScene::gameTypeBtn(engine::Button* sender, engine::TouchEventType type) {
    // Acts on the start of the touch, while the arrows and download buttons wait for its end.
    if (type != engine::TouchEventType::Began) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    engine::PageView* chosen = nullptr;
    const char* background = nullptr;
    engine::PageView* views[3] = {childrenGame_, youngChildrenLearn_, puzzleGames_};
    for (int i = 0; i < 3; ++i) {
        if (sender->name() != kCategories[i].name) continue;
        chosen = views[i];
        background = kCategories[i].background;
    }
    if (!chosen) return;
    if (current_) current_->setPositionX(kHiddenX);
    removeDian();
    current_ = chosen;
    if (bg_) bg_->setTexture(background);
    createDian();
    calculateDian(0.0f);
    current_->setPositionX(kShownX);
    markChosenCategory(current_->name());
}

void MoreScene::download_Btn(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    feedback::playTouchSound(feedback::TouchSound::Pick);
    // Each category numbers its cards from 0, so the index has a meaning only together with the
    // list of the shown view.
    openEntry(listOf(current_), CH::toInt(sender->name()));
}

std::vector<kit::game*>* MoreScene::listOf(const engine::PageView* view) const {
    if (!view) return nullptr;
    if (view->name() == "ChildrenGame") return data_->getChildrenGame_V();
    if (view->name() == "YoungChildrenLearn") return data_->getYoungChildrenLearn_V();
    if (view->name() == "PuzzleGames") return data_->getPuzzleGames_V();
    return nullptr;
}
