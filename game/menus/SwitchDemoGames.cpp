/*
 * Shows the picture lists, one for each category tab, and opens the tapped picture on the screen
 * that the mode asks for. A tab and its list share a name, "1" to "6"; switchTo() parks the old
 * list and brings in the new one, and showList() refreshes currentList_, panel_ and items_, which
 * the touch methods work from. A tap is judged over a whole touch: onTouchBegan() picks the item,
 * onTouchMoved() adds up the way, and onTouchEnded() decides and calls open(). leaving_ marks a
 * scene change on its way and stops further opening.
 */
#include "game/menus/SwitchDemoGames.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/feedback/TouchSounds.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/kit/BackKey.h"
#include "game/kit/NodeLookup.h"
#include "game/menus/CommentsLayer.h"
#include "game/navigation/Routes.h"
#include "game/navigation/WayBack.h"
#include "game/voice/Speaker.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "selector";
constexpr const char* kTypeKey = "type_";
// With the tab's name this makes the stored category: tab "3" gives "classification3", of which
// setType() uses only the last character.
constexpr const char* kCategoryPrefix = "classification";
constexpr const char* kTabPicture = "addUI/z_0013_08_1.png";
constexpr const char* kSelectedTabPicture = "addUI/z_0014_08.png";
constexpr float kTabSlideSeconds = 0.2f;
const engine::Vec2 kParkedList{2500.0f, 2500.0f};
// The sideways distance is summed from screen-mapped touch points; this absorbs their
// float rounding, so a finger that moved exactly 20 points still counts as a tap.
constexpr float kSlopRounding = 1e-3f;

// The tab's icon: its first child.
engine::Sprite* iconOf(engine::Button* tab) {
    if (tab->children().empty()) return nullptr;
    return dynamic_cast<engine::Sprite*>(tab->children().front());
}

}  // namespace

engine::Scene* SwitchDemoGames::createScene(std::string mode) {
    SwitchDemoGames* selector = createSwitchDemo(std::move(mode));
    if (!selector) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(selector);
    return scene;
}

SwitchDemoGames* SwitchDemoGames::createSwitchDemo(std::string mode) {
    auto* selector = new SwitchDemoGames();
    selector->mode_ = std::move(mode);
    return engine::finishCreate(selector, selector->init());
}

bool SwitchDemoGames::init() {
    if (!Layer::init()) return false;
    engine::TouchHandlers touches = engine::touchHandlersOf(this);
    // A cancelled touch opens nothing but needs the same clearing as an ended one: onTouchBegan()
    // does not reset dragDistance_, so a leftover way would count against the next tap.
    touches.cancelled = [this](const engine::Touch&) {
        for (const auto& item : items_) item->setScale(1.0f);
        pressedItem_ = nullptr;
        dragDistance_ = 0.0f;
    };
    engine::listenToTouches(this, true, std::move(touches));

    auto handler = [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); };
    rootNode_ = engine::loadSceneNode(kSceneFile);
    if (!rootNode_) {
        // Nothing to pick from, but the way back stays.
        navigation::keepWayBack(this, kTag, kSceneFile, "could not be built", "the main menu", handler);
        // Still a success: tabs_, panel_ and currentList_ stay null, and setType() and the touch
        // methods check for that.
        return true;
    }
    addChild(rootNode_);

    home_ = kit::namedChildAs<engine::Button>(rootNode_, "Home", kSceneFile);
    if (home_) {
        home_->setTouchHandler(handler);
        // Back is the way Home goes (nothing while a picture or Home is already leaving).
        kit::onBackKey(this, [this] {
            if (!leaving_ && kit::tappable(home_)) btnEvent(home_, engine::TouchEventType::Ended);
        });
    } else {
        navigation::keepWayBack(this, kTag, kSceneFile, "has no \"Home\" button", "the main menu", handler);
    }

    showList(kit::namedChildAs<engine::ScrollView>(rootNode_, "1", kSceneFile));
    // The parked lists lie off the canvas; hidden as well, they cost no drawing.
    for (int i = 2; i <= 6; ++i)
        if (engine::Node* parked = rootNode_->getChildByName(std::to_string(i))) parked->setVisible(false);

    tabs_ = kit::namedChild(rootNode_, "btn", kSceneFile);
    for (int i = 1; i <= 6; ++i) {
        auto* tab = kit::namedChildAs<engine::Button>(tabs_, std::to_string(i), kSceneFile);
        if (!tab) continue;
        tab->setTouchHandler(
            [this](engine::Button* sender, engine::TouchEventType type) { classificationTouchEvent(sender, type); });
        if (i == 1) selectedTab_ = tab;
    }
    return true;
}

void SwitchDemoGames::showList(engine::ScrollView* list) {
    currentList_ = list;
    panel_ = nullptr;
    items_.clear();
    pressedItem_ = nullptr;
    if (!list) return;
    list->setSwallowTouches(false);  // the layer's own listener sees the touches too
    panel_ = kit::namedChild(list, "Panel", kSceneFile);
    if (engine::Node* buttons = kit::namedChild(panel_, "buttonVector", kSceneFile))
        for (engine::Node* item : buttons->children()) items_.emplace_back(item);
}

// Also works when the tab is already the selected one: its slide back is stopped by the second
// stopAllActions(), its selected pictures are set last, and its list is parked and then fetched
// back to the same place.
void SwitchDemoGames::switchTo(engine::Button* tab) {
    if (engine::Button* old = selectedTab_) {
        if (engine::Sprite* icon = iconOf(old)) icon->setTexture("addUI/" + old->name() + "_c.png");
        old->loadNormalPicture(kTabPicture);
        old->stopAllActions();
        old->runAction(engine::MoveToPoint::create(kTabSlideSeconds, {kTabX, old->positionY()}));
    }
    selectedTab_ = tab;
    tab->loadNormalPicture(kSelectedTabPicture);
    if (engine::Sprite* icon = iconOf(tab)) icon->setTexture("addUI/" + tab->name() + "_r.png");
    tab->stopAllActions();
    tab->runAction(engine::MoveToPoint::create(kTabSlideSeconds, {kSelectedTabX, tab->positionY()}));

    // Read before the list is parked; afterwards it would be (2500, 2500), and the new list would
    // land off the canvas.
    const engine::Vec2 place = currentList_ ? currentList_->position() : engine::Vec2{};
    if (currentList_) {
        currentList_->setPosition(kParkedList);
        currentList_->setVisible(false);
    }
    auto* list = kit::namedChildAs<engine::ScrollView>(rootNode_, tab->name(), kSceneFile);
    // Called for a null list too, so the pictures of the parked list can no longer be tapped.
    showList(list);
    if (list) {
        list->setPosition(place);
        list->setVisible(true);
    }
}

void SwitchDemoGames::classificationTouchEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* tab = dynamic_cast<engine::Button*>(sender);
    if (!tab) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    switchTo(tab);
}

void SwitchDemoGames::setType() {
    if (!tabs_) return;  // no scene file, no tabs: already said when the selector was built
    const std::string type = engine::context().settings ? engine::context().settings->getString(kTypeKey) : "";
    // back() must not be called on an empty string; the zero character used instead fails the
    // range check below, and the selection stays.
    const char last = type.empty() ? '\0' : type.back();
    if (last < '1' || last > '6') {
        DL_LOGW(kTag, "\"type_\" is \"%s\", which names no tab: the selection stays", type.c_str());
        return;
    }
    if (auto* tab = kit::namedChildAs<engine::Button>(tabs_, std::string(1, last), kSceneFile)) switchTo(tab);
}

void SwitchDemoGames::btnEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button || button->name() != "Home") return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    button->setEnabled(false);
    // From here on neither a picture nor the Back key starts a second scene change.
    leaving_ = true;
    ShowGoogleAdv::showGoogle();
    if (engine::Scene* menu = navigation::mainMenuScene()) engine::context().stage->replaceScene(menu);
}

bool SwitchDemoGames::onTouchBegan(const engine::Touch& touch) {
    // Only a press that lands on a picture may open it, whatever earlier touches hit.
    pressedItem_ = nullptr;
    if (panel_ && !leaving_ && inListWindow(touch.location())) {
        const engine::Vec2 p = panel_->convertToNodeSpace(touch.location());
        for (const auto& item : items_) {
            if (item->boundingBox().containsPoint(p)) {
                item->setScale(0.9f);
                // No break follows: if pictures overlap, each one hit shrinks and the last becomes
                // the pressed one. onTouchEnded() sets the scale of all items back.
                pressedItem_ = item.get();
            }
        }
    }
    return true;
}

bool SwitchDemoGames::inListWindow(engine::Vec2 world) const {
    if (!currentList_) return false;
    // Pictures scrolled out of the list's window keep their places in the panel, so a hit test
    // there alone would also find pictures that cannot be seen. Points on the edges count as
    // inside.
    const engine::Vec2 p = currentList_->convertToNodeSpace(world);
    const engine::Size size = currentList_->contentSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

void SwitchDemoGames::onTouchMoved(const engine::Touch& touch) {
    // Sums the way, not the shift: 15 points right and 10 back left make 25. Movement up or down
    // is not counted.
    dragDistance_ += std::fabs(touch.location().x - touch.previousLocation().x);
}

void SwitchDemoGames::onTouchEnded(const engine::Touch& touch) {
    if (panel_) {
        const engine::Vec2 p = panel_->convertToNodeSpace(touch.location());
        // A copy: opening a picture may change what the list holds.
        const std::vector<engine::RefPtr<engine::Node>> items = items_;
        const bool inWindow = inListWindow(touch.location());
        for (const auto& item : items) {
            item->setScale(1.0f);
            // A tap needs all of this: little sideways movement, a release inside the window, and
            // the same item under the finger at both ends. leaving_ is asked again for each item,
            // because open() can set it during the loop.
            if (!leaving_ && inWindow && dragDistance_ <= kTapSlop + kSlopRounding && item->boundingBox().containsPoint(p) &&
                item.get() == pressedItem_)
                open(item.get());
        }
    }
    // Cleared outside the panel check, so the next touch starts from zero even when no list is
    // shown.
    pressedItem_ = nullptr;
    dragDistance_ = 0.0f;
}

void SwitchDemoGames::open(engine::Node* item) {
    pictureName_ = item->name();
    feedback::playTouchSound(feedback::TouchSound::Pick);
    // Stored before the next scene is built, because the lesson screen works in the category
    // stored under this key. With no selected tab, category 1 is taken.
    if (engine::Settings* settings = engine::context().settings)
        settings->setString(kTypeKey, kCategoryPrefix + (selectedTab_ ? selectedTab_->name() : std::string("1")));
    Speaker::say(lessonformat::voicePictureNameKey(kCategoryPrefix + (selectedTab_ ? selectedTab_->name() : std::string("1")),
                                                   pictureName_));
    auto next = [this] {
        if (engine::Scene* scene = nextScene()) {
            // Set only when a scene was built, so a mode that opens nothing leaves the pictures
            // usable.
            leaving_ = true;
            engine::context().stage->replaceScene(scene);
        }
    };
    // When IsShowComment returns true, going on is left to it and the next it was given; on false
    // the picture opens at once.
    if (!CommentsLayer::IsShowComment(kRatingThreshold, next)) next();
}

engine::Scene* SwitchDemoGames::nextScene() const {
    // atoi gives 0 for text that does not start with a number, which ends in the default case and
    // a null scene.
    const int mode = std::atoi(mode_.c_str());
    switch (mode) {
        case 1: return navigation::lessonScene(pictureName_, navigation::LessonStart::Demonstration);
        case 2: return navigation::lessonScene(pictureName_, navigation::LessonStart::Trace);
        case 3: return navigation::colouringScene(pictureName_, false);
        default:
            DL_LOGW(kTag, "mode \"%s\" opens nothing", mode_.c_str());
            return nullptr;
    }
}
