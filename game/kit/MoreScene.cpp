#include "game/kit/MoreScene.h"

#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Layout.h"
#include "game/host/PlatformSystem.h"
#include "game/kit/CH.h"
#include "game/kit/CatalogueCards.h"

namespace {

constexpr const char* kTag = "catalogue";
constexpr const char* kSceneFile = "MoreGames/MoreScene.csb";
constexpr engine::Size kViewSize{1065.0f, 400.0f};
constexpr int kPerPage = 9;
constexpr float kDotInterval = 0.1f;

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

MoreScene* MoreScene::create() {
    auto* scene = new MoreScene();
    return engine::finishCreate(scene, scene->init());
}

bool MoreScene::init() {
    if (!Scene::init()) return false;
    // 1.
    visibleSize_ = engine::Scene::visibleSize();
    data_ = MoreScene_Date::getInstance();
    // 2.
    root_ = engine::loadSceneNode(kSceneFile);
    if (!root_) return false;
    addChild(root_, 0);
    bg_ = kit::childAs<engine::Sprite>(root_, "bg", kSceneFile);
    engine::Node* cardTemplate = kit::childNamed(root_, "test", kSceneFile);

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
        initPageView(view, lists[i], cardTemplate, kCategories[i].card);
        *views[i] = view;
    }
    current_ = childrenGame_;

    // 4. Buttons.
    const bool chinese = kit::usesChinese(languageCode_);
    if (auto* ret = kit::childAs<engine::Button>(root_, "Return", kSceneFile))
        ret->setTouchHandler([this](engine::Button* b, engine::TouchEventType t) { close_Btn(b, t); });
    for (const Category& c : kCategories) {
        auto* button = kit::childAs<engine::Button>(root_, c.name, kSceneFile);
        if (!button) continue;
        button->setTouchHandler([this](engine::Button* b, engine::TouchEventType t) { gameTypeBtn(b, t); });
        if (!chinese) {
            const std::string img = std::string("MoreGames/Img/") + c.name;
            button->loadPictures(img + "1e.png", img + "2e.png", img + "2e.png", engine::PictureSource::SpriteFrame);
        }
        categoryButtons_.push_back(button);
    }
    markChosenCategory(current_->name());

    // 5.
    createDian();
    calculateDian(0.0f);  // the first frame already shows the current page's dot

    // 6. Page arrows; the picture points left, "nextPage" is its mirror image.
    const std::pair<const char*, engine::Vec2> arrows[2] = {{"proPage", {35.0f, 216.0f}},
                                                            {"nextPage", {1100.0f, 216.0f}}};
    for (const auto& [name, at] : arrows) {
        engine::Button* arrow = engine::Button::create("MoreGames/Img/page1.png", "MoreGames/Img/page2.png");
        arrow->setName(name);
        arrow->setPosition(at);
        if (std::string_view(name) == "nextPage") arrow->setScaleX(-1.0f);
        arrow->setTouchHandler([this](engine::Button* b, engine::TouchEventType t) { proOrNextPageEvent(b, t); });
        addChild(arrow);
    }

    // 7.
    schedule([this](float dt) { calculateDian(dt); }, kDotInterval, "calculateDian");
    return true;
}

void MoreScene::initPageView(engine::PageView* view, std::vector<kit::game*>* list, engine::Node* cardTemplate,
                             const std::string& cardPicture) {
    if (!view || !list || list->empty()) return;
    if (!cardTemplate) {
        DL_LOGW(kTag, "%s: no card template: the catalogue shows no cards", kSceneFile);
        return;
    }
    const kit::CardStyle style{"MoreGames/", 18.0f, 150.0f};
    const bool chinese = kit::usesChinese(languageCode_);
    const int pages = static_cast<int>(static_cast<float>(list->size()) / kPerPage + 0.99f);
    std::size_t index = 0;
    for (int p = 0; p < pages; ++p) {
        engine::Layout* page = engine::Layout::create(kViewSize);
        for (int slot = 0; slot < kPerPage && index < list->size(); ++slot, ++index) {
            engine::Button* download = nullptr;
            engine::Sprite* card = kit::buildCard(*(*list)[index], cardTemplate, cardPicture, style, chinese, &download);
            if (!card) continue;
            const int column = slot / 3;
            const int row = slot % 3;
            const engine::Size size = card->contentSize();
            card->setPosition(column * size.width + column * 10.0f + 190.0f, 320.0f - row * (size.height + 20.0f));
            page->addChild(card);
            if (download) {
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
        dot->setPosition(visibleSize_.width / 2.0f + 40.0f * static_cast<float>(i), 40.0f);
        addChild(dot);
    }
}

void MoreScene::removeDian() {
    if (!current_) return;
    for (std::size_t i = 0; i < current_->pageCount(); ++i) removeChildByName("dian" + CH::toString(static_cast<int>(i)));
    highlightedDot_ = nullptr;
}

void MoreScene::calculateDian(float /*dt*/) {
    if (highlightedDot_) highlightedDot_->setTexture("MoreGames/Img/dian1.png");
    highlightedDot_ = nullptr;
    if (!current_) return;
    const int page = std::max(current_->currentPageIndex(), 0);
    DL_LOGD(kTag, "page %d", page);
    if (auto* dot = dynamic_cast<engine::Sprite*>(getChildByName("dian" + CH::toString(page)))) {
        dot->setTexture("MoreGames/Img/dian2.png");
        highlightedDot_ = dot;
    }
}

void MoreScene::close_Btn(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    sender->setEnabled(false);
    engine::context().stage->popScene();
}

void MoreScene::proOrNextPageEvent(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !current_) return;
    const int page = current_->currentPageIndex();
    // scrollToPage ignores an index outside the pages: the first page stays on "proPage".
    current_->scrollToPage(sender->name() == "proPage" ? page - 1 : page + 1);
}

void MoreScene::gameTypeBtn(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Began) return;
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
    std::vector<kit::game*>* list = listOf(current_);
    if (!list) return;
    const int index = CH::toInt(sender->name());
    if (index < 0 || static_cast<std::size_t>(index) >= list->size()) return;
    // The host bridge opens only http and https addresses.
    PlatformSystem::getInstance()->onURL((*list)[static_cast<std::size_t>(index)]->url_i);
}

std::vector<kit::game*>* MoreScene::listOf(const engine::PageView* view) const {
    if (!view) return nullptr;
    if (view->name() == "ChildrenGame") return data_->getChildrenGame_V();
    if (view->name() == "YoungChildrenLearn") return data_->getYoungChildrenLearn_V();
    if (view->name() == "PuzzleGames") return data_->getPuzzleGames_V();
    return nullptr;
}

// The chosen category's button shows its full-colour (disabled) look and takes no taps.
void MoreScene::markChosenCategory(const std::string& name) {
    for (engine::Button* b : categoryButtons_) b->setEnabled(b->name() != name);
}
