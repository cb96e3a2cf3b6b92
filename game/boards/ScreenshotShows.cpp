/*
 * Shows the saved pictures as a gallery with one page each, keeping textures just for the current
 * page and its neighbours. Pages and slots are tied together by the picture number, which is the
 * page's tag and the key in slots_. Each page turn runs updateWindow, which unloads what has moved
 * away and requests what has come near; results arrive in loaded, which fills the page or drops it
 * as damaged. Deleting goes through a question, a blink and the removal of the file before the
 * page goes. Work that may finish after the gallery has gone holds a weak pointer to self_.
 */
#include "game/boards/ScreenshotShows.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuImageItem.h"
#include "engine/ui/PageView.h"
#include "game/boards/DeleteQuestion.h"
#include "game/boards/SavedPictures.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/ExportPicture.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/kit/BackKey.h"
#include "game/boards/StrokeReplay.h"
#include "game/boards/StrokesFile.h"
#include "game/navigation/Routes.h"
#include "game/settings/LeftHand.h"
#include "game/voice/Speaker.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "gallery";
constexpr const char* kBackground = "res/Img/ScrivletPalyGames/01.png";
constexpr const char* kArrow = "res/Next1.png";
constexpr const char* kArrowPressed = "res/Next.png";
constexpr const char* kHome = "res/Img/UI/homeBtn_r.png";
constexpr const char* kHomePressed = "res/Img/UI/homeBtn_c.png";
constexpr const char* kDelete = "res/delete.png";
constexpr const char* kDeletePressed = "res/delete1.png";
constexpr const char* kDraw = "res/Gallery/draw_r.png";
constexpr const char* kDrawPressed = "res/Gallery/draw_c.png";
constexpr const char* kClick = "sounds/btnReady.mp3";
// makePage gives the sprite this name and allShow finds it again by it, so the two must agree.
constexpr const char* kPictureName = "namePathPng";
// Set as a page's name while its deletion is under way; removePageBtn reads it to ignore further
// presses.
constexpr const char* kDeleting = "1";
constexpr const char* kExportPage = "exportPage";
constexpr const char* kExportAll = "exportAll";
constexpr const char* kMessageName = "exportMessage";
constexpr const char* kMessageTextName = "exportText";
constexpr const char* kMessagePlate = "res/Gallery/messagePlate.png";
constexpr const char* kMessageFont = "MoreGames/msyh.ttf";
constexpr const char* kPlay = "res/Gallery/play.png";
constexpr const char* kPlayPressed = "res/Gallery/play1.png";

}  // namespace

// Returns the scene even when the gallery could not be created; it is then an empty scene, not
// null.
engine::Scene* ScreenshotShows::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (ScreenshotShows* gallery = create()) scene->addChild(gallery);
    return scene;
}

ScreenshotShows* ScreenshotShows::create() {
    auto* gallery = new (std::nothrow) ScreenshotShows();
    if (!gallery) return nullptr;
    return engine::finishCreate(gallery, gallery->init());
}

ScreenshotShows::~ScreenshotShows() {
    // self_ is the owner of the shared pointer that callbacks watch weakly, so from here their
    // lock() fails and they leave the gallery alone.
    self_.reset();
    // The pictures leave with the gallery; the files stay.
    if (engine::hasContext() && engine::context().textures)
        for (auto& [number, slot] : slots_)
            if (slot.state != Load::Idle) engine::context().textures->removeTextureForKey(slot.path);
}

bool ScreenshotShows::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();
    // Must come before allShow, whose loads copy self_ into their callbacks; with an empty pointer
    // each result would be taken for one that arrived after the gallery had gone.
    self_ = std::make_shared<ScreenshotShows*>(this);
    visibleSize_ = engine::Scene::visibleSize();
    if (services.settings) services.settings->setString("New", "");

    pageView_ = engine::PageView::create();
    if (!pageView_->setBackgroundPicture(kBackground)) DL_LOGW(kTag, "no background %s", kBackground);
    pageView_->setContentSize(visibleSize_);
    pageView_->setPosition(0.0f, 0.0f);
    pageView_->setAnchorPoint({0.0f, 0.0f});
    pageView_->removeAllPages();
    pageView_->setPageTurnedHandler([this](engine::PageView*, int) { updateWindow(); });

    // Runs before the buttons exist, so the updateButtons calls inside it can set none of them;
    // the call at the end of init does that.
    allShow(services.settings ? services.settings->getInteger("saveDraw", 0) : 0);
    addChild(pageView_);

    const float w = visibleSize_.width, h = visibleSize_.height;
    // The arrows stand one above the other in the column beside a saved board's paper,
    // away from its palette: on the right, or on the left in the left-handed layout
    // (where the boards put their palette on the right).
    const float arrowX = w - kArrowColumnFromRight;
    next_ = engine::Button::create(kArrow, kArrowPressed);
    engine::Button* next = next_;
    next->setTouchEnabled(true);
    next->setPosition(corner::handed({arrowX, h / 2.0f - kArrowFromMiddle}));
    next->setName("next");
    next->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { nextBtn(sender, type); });
    addChild(next);

    previous_ = engine::Button::create(kArrow, kArrowPressed);
    engine::Button* previous = previous_;
    previous->setTouchEnabled(true);
    previous->setPosition(corner::handed({arrowX, h / 2.0f + kArrowFromMiddle}));
    previous->setName("previous");
    previous->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { shangBtn(sender, type); });
    previous->setScale(-1.0f);  // mirrored: the arrow points back
    addChild(previous);

    engine::Button* home = engine::Button::create(kHome, kHomePressed);
    home->setTouchEnabled(true);
    // Both offsets use the button's width, as the artwork expects.
    const float homeWidth = home->contentSize().width;
    home->setPosition(w - homeWidth / 2.0f - 15.0f, homeWidth / 2.0f + 15.0f);
    home->setName("home");
    addChild(home);
    home->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { returnBtn(sender, type); });

    // An empty gallery offers a fresh drawing instead.
    draw_ = engine::Button::create(kDraw, kDrawPressed);
    draw_->setPosition(w / 2.0f, h / 2.0f);
    draw_->setName("draw");
    draw_->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { drawBtn(sender, type); });
    addChild(draw_);

    // The grown-ups' export buttons: small, at the top right, away from the child's arrows.
    auto exportHandler = [this](engine::Button* sender, engine::TouchEventType type) { exportBtn(sender, type); };
    // Both export buttons share one handler, which tells them apart by name.
    exportPage_ = engine::Button::create("res/Gallery/exportPage_r.png", "res/Gallery/exportPage_c.png");
    exportPage_->setName(kExportPage);
    exportPage_->setPosition(w - 60.0f, h - 60.0f);
    exportPage_->setTouchHandler(exportHandler);
    addChild(exportPage_, 2);
    exportAll_ = engine::Button::create("res/Gallery/exportAll_r.png", "res/Gallery/exportAll_c.png");
    exportAll_->setName(kExportAll);
    exportAll_->setPosition(w - 150.0f, h - 60.0f);
    exportAll_->setTouchHandler(exportHandler);
    addChild(exportAll_, 2);

    // Back is the way home goes (an open delete question takes it first).
    kit::onBackKey(this, [this, home] {
        // Passes Ended because returnBtn ignores every other touch type, and the home button
        // itself so that it is the one disabled.
        if (kit::tappable(home)) returnBtn(home, engine::TouchEventType::Ended);
    });
    updateButtons();
    // Asked after allShow has dropped undecodable pictures from the front, so a gallery whose
    // files all fail to decode gets the greeting for an empty one.
    Speaker::sayNext(pageView_->pageCount() > 0 ? lessonformat::kVoiceGallery : lessonformat::kVoiceGalleryEmpty);
    return true;
}

// Builds a slot and a page for each listed picture, in number order. `count` decides nothing but
// the log line: pictures numbered past it get a page like the others.
void ScreenshotShows::allShow(int count) {
    for (const SavedPicture& picture : SavedPictures::list()) {
        if (picture.number > count)
            DL_LOGI(kTag, "%s lies past \"saveDraw\" = %d (the settings were lost): it is shown too",
                    picture.path.c_str(), count);
        Slot& slot = slots_[picture.number];
        slot.path = picture.path;
        slot.page = makePage(picture.number);
        // The cast relies on makePage having put a Sprite under this name. The slot keeps the
        // plain pointer, so a slot must not be used once its page is gone.
        slot.picture = static_cast<engine::Sprite*>(slot.page->getChildByName(kPictureName));
        pageView_->addPage(slot.page);
    }
    // The page shown first loads now, so the gallery opens with its picture; until one
    // decodes, damaged pictures drop out in front of it.
    opening_ = true;
    // Ends because each pass either keeps the first page or removes it with its slot. With
    // pictures 3, 5 and 8 where 3 is damaged, the first pass drops 3, then 5 becomes page 0,
    // decodes and stops the loop.
    while (!slots_.empty()) {
        const int first = pageView_->pageAt(0)->tag();
        Slot& slot = slots_.at(first);
        // `slot` may be erased inside this call, so afterwards the map is asked by number and the
        // reference is not touched again.
        load(first, slot, true);
        if (slots_.count(first)) break;  // it decoded
    }
    opening_ = false;
    if (!slots_.empty()) pageView_->jumpToPage(0);
    // The first page is already Shown and is passed over here; this call starts the load of its
    // neighbour.
    updateWindow();
}

// Makes a page with an empty sprite, which loaded fills later, so building many pages decodes
// nothing. The tag set here is how the window, the export and the deletion get from a page to its
// picture.
engine::Layout* ScreenshotShows::makePage(int number) {
    engine::Layout* page = engine::Layout::create(visibleSize_);
    page->setTag(number);

    engine::Sprite* picture = engine::Sprite::create();
    picture->setAnchorPoint({0.0f, 0.0f});
    picture->setPosition(0.0f, 0.0f);
    picture->setName(kPictureName);
    page->addChild(picture);

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0.0f, 0.0f);
    menu->setName("menu");
    engine::MenuImageItem* remove =
        engine::MenuImageItem::create(kDelete, kDeletePressed, [this](engine::MenuImageItem* item) { removePageBtn(item); });
    // The item carries the picture's number as well, since removePageBtn receives just the item
    // and finds the page through it.
    remove->setTag(number);
    remove->setName("delete");
    const engine::Size size = remove->contentSize();
    // Nodes are placed by their centre here: an 80 by 80 button lands at (60, 55), leaving 20
    // units on the left and 15 below.
    remove->setPosition(size.width / 2.0f + 20.0f, size.height / 2.0f + 15.0f);
    menu->addItem(remove);
    page->addChild(menu, 1);
    return page;
}

// Recomputed from the page view each time, so it can be called after any change. With three pages,
// index 0 shows just the next arrow, 1 both and 2 just the previous one; with no pages the draw
// button replaces the arrows and export buttons. The null checks matter while init is still
// building them.
void ScreenshotShows::updateButtons() {
    const int current = pageView_->currentPageIndex();
    const int count = static_cast<int>(pageView_->pageCount());
    if (previous_) previous_->setVisible(count > 0 && current > 0);
    if (next_) next_->setVisible(count > 0 && current < count - 1);
    if (draw_) draw_->setVisible(count == 0);
    if (exportPage_) exportPage_->setVisible(count > 0);
    if (exportAll_) exportAll_->setVisible(count > 0);
}

void ScreenshotShows::exportBtn(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    const bool all = button->name() == kExportAll;
    // The grown-ups' check may be answered after the gallery has closed, so the callback holds a
    // weak pointer and does nothing once that has expired.
    std::weak_ptr<ScreenshotShows*> self = self_;
    navigation::throughGrownUpsCheck([self, all] {
        std::shared_ptr<ScreenshotShows*> alive = self.lock();
        if (!alive) return;
        ScreenshotShows* gallery = *alive;
        std::vector<int> numbers = gallery->pageNumbers();
        if (!all) {
            // The current page is read after the check is passed, not at the press. pageNumbers
            // follows page order, so the page index is also the index into it; the range test
            // covers a gallery that has become empty.
            const int current = gallery->pageView_->currentPageIndex();
            if (current < 0 || current >= static_cast<int>(numbers.size())) return;
            numbers = {numbers[static_cast<std::size_t>(current)]};
        }
        gallery->exportPictures(numbers);
    });
}

// Returns how many copies were made. A number without a slot and a copy that failed are both
// skipped and counted as not copied: 3 asked and 2 done gives "2 drawings copied to ... (1 could
// not be copied)".
int ScreenshotShows::exportPictures(const std::vector<int>& numbers) {
    int done = 0;
    std::string where;
    for (int number : numbers) {
        auto it = slots_.find(number);
        if (it == slots_.end()) continue;
        const std::string to = exportPicture(it->second.path, number);
        if (to.empty()) continue;
        ++done;
        where = to;
    }
    const int asked = static_cast<int>(numbers.size());
    if (done == 0) {
        DL_LOGW(kTag, "no drawing was exported (%d asked)", asked);
        showMessage("The drawing could not be copied.");
        return 0;
    }
    // A copy's path names its folder; other hosts answer with a word ("Downloads").
    const std::size_t slash = where.rfind('/');
    // The place is taken from the last copy that succeeded: "/a/b/7.png" becomes "/a/b", while a
    // plain word has no slash and stays whole.
    const std::string place = slash == std::string::npos ? where : where.substr(0, slash);
    DL_LOGI(kTag, "%d of %d drawings exported to %s", done, asked, place.c_str());
    showMessage((done == 1 ? std::string("1 drawing copied to ") : std::to_string(done) + " drawings copied to ") + place +
                (done < asked ? " (" + std::to_string(asked - done) + " could not be copied)" : std::string()));
    return done;
}

// Takes away a message still showing before adding the new one, so two never lie on top of each
// other.
void ScreenshotShows::showMessage(const std::string& text) {
    if (engine::Node* old = getChildByName(kMessageName)) old->removeFromParent();
    engine::Sprite* plate = engine::Sprite::create(kMessagePlate);
    if (!plate) {
        DL_LOGW(kTag, "no message plate %s: the message shows on the picture", kMessagePlate);
        // A sprite without a picture has no useful size, so one is set by hand: the label below
        // takes its width from it, 760 - 40 = 720, and its centre too.
        plate = engine::Sprite::create();
        plate->setContentSize({760.0f, 64.0f});
    }
    plate->setName(kMessageName);
    plate->setPosition(visibleSize_.width / 2.0f - 60.0f, visibleSize_.height - 50.0f);
    engine::Label* label = engine::Label::create(text, kMessageFont, 24.0f, plate->contentSize().width - 40.0f,
                                                 engine::TextAlignment::Center);
    label->setName(kMessageTextName);
    label->setTextColor({74, 20, 140, 255});
    label->setPosition(plate->contentSize().width / 2.0f, plate->contentSize().height / 2.0f);
    plate->addChild(label);
    addChild(plate, 3);
    // The action runs on the plate itself, so the message removes itself and nobody has to keep a
    // pointer to it.
    plate->runAction(engine::InSequence::create(engine::Wait::create(kMessageSeconds), engine::DetachFromParent::create()));
}

// Brings the loaded textures in line with the current page. To be called after a page turn and
// after pages were removed, since a removal shifts the neighbours.
void ScreenshotShows::updateWindow() {
    updateButtons();
    const int current = pageView_->currentPageIndex();
    std::vector<int> wanted;
    // On page 4 this wants pages 3, 4 and 5; on page 0 just 0 and 1. An index past the end yields
    // no page and is skipped, and a negative current index wants nothing, so everything is
    // unloaded.
    for (int i = std::max(current - 1, 0); current >= 0 && i <= current + 1; ++i)
        if (engine::Layout* page = pageView_->pageAt(static_cast<std::size_t>(i))) wanted.push_back(page->tag());
    // Unloading comes before the new loads, so the old textures are given up before more are
    // requested. A slot still Loading is also set back to Idle here, which makes loaded discard
    // its result.
    for (auto& [number, slot] : slots_)
        if (slot.state != Load::Idle && std::find(wanted.begin(), wanted.end(), number) == wanted.end()) unload(slot);
    // Just Idle slots are started, so a picture that is loading or shown is not requested twice.
    for (int number : wanted)
        if (auto it = slots_.find(number); it != slots_.end() && it->second.state == Load::Idle)
            load(number, it->second, false);
}

// Starts one picture. With `now` the decoding is done and loaded has run before this returns,
// which may have erased `slot`; otherwise the result comes through a callback.
void ScreenshotShows::load(int number, Slot& slot, bool now) {
    engine::TextureCache* textures = engine::context().textures;
    if (!textures) return;
    // Set before the request, because loaded takes an Idle slot to mean that the picture is no
    // longer wanted.
    slot.state = Load::Loading;
    if (now) {
        loaded(number, textures->addImage(slot.path));
        return;
    }
    std::weak_ptr<ScreenshotShows*> self = self_;
    // Captures the number and not the slot, which may be erased before the texture arrives.
    textures->addImageAsync(slot.path, [self, number](engine::Texture2D* texture) {
        if (auto gallery = self.lock()) {
            (*gallery)->loaded(number, texture);
        } else if (texture && engine::hasContext() && engine::context().textures) {
            engine::context().textures->removeTexture(texture);  // the gallery has gone
        }
    });
}

// Receives the result of both kinds of load; a null texture means the picture did not decode. A
// texture that is no longer wanted is removed from the cache at once, because updateWindow passes
// over Idle slots and would never release it.
void ScreenshotShows::loaded(int number, engine::Texture2D* texture) {
    auto it = slots_.find(number);
    if (it == slots_.end() || it->second.state == Load::Idle) {
        // Deleted, or out of the window, while it loaded.
        if (texture && engine::context().textures) engine::context().textures->removeTexture(texture);
        return;
    }
    Slot& slot = it->second;
    // A page that left the window and came back while loading has two requests running; the first
    // result fills it and the second stops here.
    if (slot.state == Load::Shown) return;
    if (!texture) {
        // Only the first page loads at once, while the gallery is built; that loop
        // then moves on to the next page itself.
        dropDamaged(number, !opening_);
        return;
    }
    slot.picture->setTexture(texture);
    slot.state = Load::Shown;
    offerReplay(number, slot);
}

// Adds a play button to a page whose picture has a readable strokes file. Every failure leaves the
// picture as it is, just without the button.
void ScreenshotShows::offerReplay(int number, Slot& slot) {
    if (slot.strokesLooked) return;
    // Set before the file is looked at, so it is read once per gallery whatever the outcome. A
    // page that is unloaded and shown again therefore gets no second button.
    slot.strokesLooked = true;
    const std::string path = SavedPictures::strokesPathOf(number);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return;  // a picture only
    std::string text, error;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before the text is resized, so an oversized file costs no memory.
    if (ec || size > boards::kMaxStrokesFileBytes) {
        error = ec ? ec.message() : "too large";
    } else {
        std::ifstream in(path, std::ios::binary);
        text.resize(static_cast<std::size_t>(size));
        // A file that has become shorter since its size was taken fails this read and is reported
        // as an error instead of being decoded with zeros at its end.
        if (!in.read(text.data(), static_cast<std::streamsize>(size))) error = "it could not be read";
    }
    std::optional<boards::SavedStrokes> strokes;
    // Decoding is tried just when reading went well, so the one test below handles both kinds of
    // failure and logs the text of whichever occurred.
    if (error.empty()) strokes = boards::decodeStrokes(text, &error);
    if (!strokes) {
        DL_LOGW(kTag, "%s is damaged (%s): picture %d has no replay", path.c_str(), error.c_str(), number);
        return;
    }
    // A blank drawing would play nothing: no button that does nothing.
    if (std::none_of(strokes->strokes.begin(), strokes->strokes.end(),
                     [](const engine::StrokeStack::Stroke& stroke) { return !stroke.points.empty(); }))
        return;
    // Kept in the slot when the page is unloaded, so the replay can run later without reading the
    // file again.
    slot.strokes = std::make_shared<boards::SavedStrokes>(std::move(*strokes));
    auto* menu = dynamic_cast<engine::Menu*>(slot.page->getChildByName("menu"));
    if (!menu) return;
    engine::MenuImageItem* play = engine::MenuImageItem::create(
        kPlay, kPlayPressed, [this, number](engine::MenuImageItem*) { playReplay(number); });
    play->setName("play");
    play->setTag(number);
    const engine::Size size2 = play->contentSize();
    // Top left corner, the same distance from both edges; the delete button sits at the bottom
    // left.
    play->setPosition(size2.width / 2.0f + kPlayFromEdge, visibleSize_.height - size2.height / 2.0f - kPlayFromEdge);
    menu->addItem(play);
}

// Starts the replay from the beginning, also when one is already on the page. Returns false,
// without a click sound, when the picture has no slot or strokes or the replay could not be made.
bool ScreenshotShows::playReplay(int number) {
    auto it = slots_.find(number);
    if (it == slots_.end() || !it->second.strokes) return false;
    Slot& slot = it->second;
    // The old replay leaves first, so two never draw over each other; the pointer is overwritten
    // on the next line, even when creation fails.
    if (slot.replay) slot.replay->removeFromParent();
    slot.replay = boards::StrokeReplay::create(*slot.strokes);
    if (!slot.replay) return false;
    playClick();
    // Above the picture, under the page's buttons.
    slot.page->addChild(slot.replay, 0);
    return true;
}

// Null means either that no page has this number or that its page has no replay.
boards::StrokeReplay* ScreenshotShows::replayOn(int number) const {
    auto it = slots_.find(number);
    return it == slots_.end() ? nullptr : it->second.replay;
}

void ScreenshotShows::unload(Slot& slot) {
    if (slot.replay) {
        // The replay goes with the picture. The pointer is cleared so that a later unload or
        // playReplay does not remove a node that has already left.
        slot.replay->removeFromParent();
        slot.replay = nullptr;
    }
    // The sprite lets go of its picture before the cache drops the texture. The cast tells the
    // compiler which type of pointer the null is.
    slot.picture->setSpriteFrame(static_cast<engine::SpriteFrame*>(nullptr));
    if (engine::context().textures) engine::context().textures->removeTextureForKey(slot.path);
    slot.state = Load::Idle;
}

// Takes an undecodable picture out of the gallery without touching its file. `refresh` is false
// while allShow is still looking for its first good page, as it updates the window itself at the
// end.
void ScreenshotShows::dropDamaged(int number, bool refresh) {
    auto it = slots_.find(number);
    if (it == slots_.end()) return;
    // Told once: the next visits' listings leave it out while the file stays as it is.
    if (SavedPictures::noteUndecodable(it->second.path))
        DL_LOGW(kTag, "%s does not decode: it gets no page, and the file is left as it is", it->second.path.c_str());
    // Copied out first, because the pointer lives in the slot that the next line erases.
    engine::Layout* page = it->second.page;
    slots_.erase(it);
    pageView_->removePage(page);
    if (refresh) updateWindow();
}

void ScreenshotShows::playClick() {
    if (engine::AudioEngine* audio = engine::context().audio) audio->playEffect(kClick, false, 1.0f, 0.0f, 1.0f);
}

void ScreenshotShows::nextBtn(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    pageView_->scrollToPage(pageView_->currentPageIndex() + 1);  // past the last page: no such page, no turn
}

void ScreenshotShows::shangBtn(engine::Ref*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    if (pageView_->pageCount() == 0) return;
    // The clamp keeps the first page in place: from index 0, -1 becomes 0. With no pages it would
    // ask for a page 0 that does not exist, hence the return above.
    pageView_->scrollToPage(std::max(pageView_->currentPageIndex() - 1, 0));
}

// The menu is built before anything changes, so when that fails the home button still works and
// can be pressed again.
void ScreenshotShows::returnBtn(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    playClick();
    engine::Scene* menu = navigation::mainMenuScene();
    if (!menu) {
        DL_LOGW(kTag, "home: the main menu could not be built; the gallery stays");
        return;
    }
    // Disabled once leaving is certain, so that another tap during the cross-fade does not start a
    // second change of scene.
    if (auto* button = dynamic_cast<engine::Button*>(sender)) button->setEnabled(false);
    ShowGoogleAdv::showGoogle();
    engine::context().stage->replaceSceneWithCrossFade(menu, kFadeTime);
}

void ScreenshotShows::drawBtn(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    playClick();
    engine::Scene* board = navigation::freeDrawingScene();
    if (!board) {
        DL_LOGW(kTag, "the free drawing board could not be built; the gallery stays");
        return;
    }
    engine::Stage* stage = engine::context().stage;
    // Leaves before the button is disabled, so it can still be pressed when there is no stage.
    if (!stage) return;
    if (auto* button = dynamic_cast<engine::Button*>(sender)) button->setEnabled(false);
    stage->replaceScene(board);
}

// Finds a page by its picture number; null once the page has gone. Callers that waited for an
// answer use it in place of a page pointer they had kept.
engine::Layout* ScreenshotShows::pageTagged(int number) const {
    for (engine::Layout* page : pageView_->pages())
        if (page->tag() == number) return page;
    return nullptr;
}

void ScreenshotShows::removePageBtn(engine::Ref* sender) {
    // The bin opens the question; its tick makes the deleting swish.
    feedback::playTouchSound(feedback::TouchSound::Tap);
    auto* item = dynamic_cast<engine::Node*>(sender);
    // An open question blocks a second one; question_ is cleared when it is answered.
    if (!item || question_) return;
    engine::Layout* page = pageTagged(item->tag());
    if (!page || page->name() == kDeleting) return;  // its deletion is under way
    // Ask first: only the tick goes on to the deletion.
    const int number = page->tag();
    auto slot = slots_.find(number);
    // The question gets the picture to show just when it is loaded; otherwise it is created with
    // null.
    engine::Texture2D* picture =
        slot != slots_.end() && slot->second.state == Load::Shown ? slot->second.picture->texture() : nullptr;
    // Captures the number, because the page may be dropped as damaged while the question is open;
    // it is looked up again before the blink starts.
    question_ = DeleteQuestion::create(picture, [this, number](bool yes) {
        question_ = nullptr;
        if (!yes) return;
        if (engine::Layout* asked = pageTagged(number); asked && asked->name() != kDeleting) blinkAndDelete(asked);
    });
    if (question_) addChild(question_, kQuestionZ);
}

void ScreenshotShows::blinkAndDelete(engine::Layout* page) {
    // Marked before the blink starts, so a press on the bin during the animation finds the mark
    // and is ignored.
    page->setName(kDeleting);
    page->runAction(engine::InSequence::create(engine::BlinkVisibility::create(kBlinkTime, 1),
                                               engine::RunCallback::create([this, page] { deletePage(page); })));
}

// Runs at the end of the blink. The file goes first, and the slot and page follow just when that
// worked, so the gallery never hides a picture that is still on disk.
void ScreenshotShows::deletePage(engine::Layout* page) {
    const int number = page->tag();
    if (!SavedPictures::remove(number)) {
        // Still on disk (logged): the page stays, and another press may try again.
        page->setName("");
        return;
    }
    // No unload is needed here, as SavedPictures::remove has already dropped the texture from the
    // cache.
    slots_.erase(number);
    page->removeAllChildren();
    pageView_->removePage(page);
    // The pages after the deleted one have moved up by one, so a different neighbour may have to
    // be loaded and the arrows may change.
    updateWindow();
}

// In page order, so position i belongs to page index i; exportBtn depends on that.
std::vector<int> ScreenshotShows::pageNumbers() const {
    std::vector<int> numbers;
    for (engine::Layout* page : pageView_->pages()) numbers.push_back(page->tag());
    return numbers;
}

// Counts pictures still loading as well as those shown, so a number can appear before its texture
// has arrived.
std::vector<int> ScreenshotShows::residentNumbers() const {
    std::vector<int> numbers;
    for (const auto& [number, slot] : slots_)
        if (slot.state != Load::Idle) numbers.push_back(number);
    return numbers;
}
