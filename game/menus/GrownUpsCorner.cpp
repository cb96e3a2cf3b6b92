/*
 * Builds a settings screen from a scene file and sends its taps, on the buttons and on the words
 * under them, to one handler, btnEvent, which picks the action by the sender's node name. Switch
 * values are read from the settings when needed and not held in the layer, so a tap reads, flips,
 * stores and then redraws. Two fields steer the input: question_ is non-null while the restart
 * question is up, and leaving_ is set once the next scene exists, after which btnEvent ignores
 * what still arrives.
 */
#include "game/menus/GrownUpsCorner.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/BackKey.h"
#include "game/kit/NodeLookup.h"
#include "game/navigation/Routes.h"
#include "game/navigation/WayBack.h"
#include "game/settings/CornerSettings.h"
#include "game/voice/Speaker.h"

namespace {
constexpr const char* kTag = "corner";
constexpr const char* kRestartName = "restart";

// The words under the buttons, in the labels' rounded font, dark on the light ground.
struct Caption {
    // The button's node name in the scene file, which for a switch is also its settings key.
    const char* button;
    const char* words;
};
// captionOf and captionButtonAt both walk this table, so a new switch needs a row here: without
// one its caption is an empty string and a touch on its words finds no button.
constexpr Caption kCaptions[] = {
    {corner::kMusicKey, "Music"},
    {corner::kEffectsKey, "Sound effects"},
    {corner::kVoiceKey, "Spoken help"},
    {corner::kFadingKey, "Fading guide"},
    {corner::kWideTraceKey, "Wide tracing"},
    {corner::kLeftHandedKey, "Left-handed"},
    {corner::kKioskKey, "Lock the app"},
    {kRestartName, "Start again"},
};
const char* captionOf(const std::string& button) {
    for (const Caption& c : kCaptions)
        if (button == c.button) return c.words;
    return "";
}
constexpr float kCaptionSize = 24.0f;
constexpr float kBelowButton = 6.0f;  // between a button's box and its words
constexpr float kBeforeState = 10.0f;  // between the words and "On"/"Off"
constexpr engine::Color4B kCaptionInk{45, 20, 60, 255};
constexpr engine::Color4B kOnInk{20, 83, 45, 255};
constexpr engine::Color4B kOffInk{150, 20, 20, 255};
}  // namespace

engine::Scene* GrownUpsCorner::createScene() {
    GrownUpsCorner* layer = create();
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

GrownUpsCorner* GrownUpsCorner::create() {
    auto* layer = new GrownUpsCorner();
    return engine::finishCreate(layer, layer->init());
}

// For a key "k" that is on this gives "res/Corner/k_on"; showSwitch then adds "_r.png" and
// "_c.png" for the two pictures.
std::string GrownUpsCorner::picturePrefix(const std::string& key, bool on) {
    return "res/Corner/" + key + (on ? "_on" : "_off");
}

bool GrownUpsCorner::init() {
    if (!Layer::init()) return false;
    auto handler = [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); };
    rootNode_ = engine::loadSceneNode(kSceneFile);
    // A missing scene file still counts as success, with a way back in place of the switches.
    // rootNode_ and home_ stay null on this path.
    if (!rootNode_) {
        navigation::keepWayBack(this, kTag, kSceneFile, "could not be built", "the main menu", handler);
        return true;
    }
    addChild(rootNode_);
    for (const corner::Choice& choice : corner::choices()) {
        auto* button = kit::namedChildAs<engine::Button>(rootNode_, choice.key, kSceneFile);
        if (!button) continue;
        button->setTouchHandler(handler);
        // Must come before showSwitch, which looks up the state label made here by name to give it
        // its word and colour.
        addCaption(button, captionOf(choice.key), true);
        showSwitch(button, corner::isOn(choice.key));
    }
    if (auto* restart = kit::namedChildAs<engine::Button>(rootNode_, kRestartName, kSceneFile)) {
        restart->setTouchHandler(handler);
        addCaption(restart, captionOf(kRestartName), false);
    }
    // The words are part of their button's target: a touch that begins and ends on them
    // taps it (the question, when open, takes every touch before this).
    engine::TouchHandlers words;
    // Remembers which button's words the touch began on. Returning false elsewhere leaves the
    // touch unclaimed, and so does an open question or a screen change under way.
    words.began = [this](const engine::Touch& t) {
        captionPressed_ = question_ || leaving_ ? nullptr : captionButtonAt(t.location());
        return captionPressed_ != nullptr;
    };
    // Acts only if the touch ends on the words of the same button, where its label and its
    // "On"/"Off" count as one target. The question is tested again because it may have opened
    // since the touch began. The tap is passed on as an Ended event, so words and button share one
    // path through btnEvent.
    words.ended = [this](const engine::Touch& t) {
        engine::Button* button = captionPressed_;
        captionPressed_ = nullptr;
        if (button && !question_ && captionButtonAt(t.location()) == button && kit::tappable(button))
            btnEvent(button, engine::TouchEventType::Ended);
    };
    words.cancelled = [this](const engine::Touch&) { captionPressed_ = nullptr; };
    engine::listenToTouches(this, true, std::move(words));
    home_ = kit::namedChildAs<engine::Button>(rootNode_, "Home", kSceneFile);
    if (home_) {
        home_->setTouchHandler(handler);
        // Back closes the question first, then goes the way Home goes.
        kit::onBackKey(this, [this] {
            if (question_) closeQuestion();
            else if (!leaving_ && kit::tappable(home_)) btnEvent(home_, engine::TouchEventType::Ended);
        });
    } else {
        // Keeping the returned button in home_ lets leave() disable it just as it would the scene
        // file's own "Home".
        home_ = navigation::keepWayBack(this, kTag, kSceneFile, "has no \"Home\" button", "the main menu", handler);
    }
    return true;
}

// Relies on the button being named by its settings key, since both the pictures and the state
// label are found from that name. With no state label only the pictures change.
void GrownUpsCorner::showSwitch(engine::Button* button, bool on) {
    const std::string prefix = picturePrefix(button->name(), on);
    button->loadPictures(prefix + "_r.png", prefix + "_c.png", "");
    if (auto* state = dynamic_cast<engine::Label*>(rootNode_->getChildByName(stateName(button->name())))) {
        state->setString(stateWord(on));
        state->setTextColor(on ? kOnInk : kOffInk);
    }
}

// One line under the button, centred on it: the words, and for a switch "On"/"Off"
// after them. The room kept for the state is the wider word's, so that the words stay
// in place when the switch turns.
void GrownUpsCorner::addCaption(engine::Button* button, const char* words, bool isSwitch) {
    engine::Label* label = engine::Label::create(words, engine::Label::kDefaultFont, kCaptionSize);
    if (!label) return;
    label->setName(captionName(button->name()));
    label->setTextColor(kCaptionInk);
    const engine::Size size = label->contentSize();
    float width = size.width;
    engine::Label* state = nullptr;
    float stateWidth = 0.0f;
    // One label measures both words: it is made with "On", then set to "Off", and the larger width
    // is kept. Its text is left at "Off" until showSwitch sets the real value.
    if (isSwitch && (state = engine::Label::create(stateWord(true), engine::Label::kDefaultFont, kCaptionSize))) {
        stateWidth = state->contentSize().width;
        state->setString(stateWord(false));
        stateWidth = std::max(stateWidth, state->contentSize().width);
        width += kBeforeState + stateWidth;
    }
    // Edges on whole points, so that the words are drawn sharp.
    const engine::Rect box = button->boundingBox();
    // Example: a box centred at x 200 with its lower edge at 100, words 100 wide and 30 high, and
    // a state 40 wide. The line is 100 + 10 + 40 = 150 wide, so it starts at 125, the words are
    // centred at 175 and the state starts at 235. The lower edge is 100 - 6 - 30 = 64, which puts
    // the centre at y 79.
    const float left = std::round(box.midX() - width / 2.0f);
    const float y = std::round(box.minY() - kBelowButton - size.height) + size.height / 2.0f;
    label->setPosition(left + size.width / 2.0f, y);
    rootNode_->addChild(label);
    if (!state) return;
    state->setName(stateName(button->name()));
    state->setAnchorPoint({0.0f, 0.5f});
    state->setPosition(left + size.width + kBeforeState, y);
    rootNode_->addChild(state);
}

// Label boxes are in rootNode_'s coordinates, so the touch is converted first. Rows are tried in
// table order and the first hit wins; a name with no node, such as the state of "restart", is
// skipped.
engine::Button* GrownUpsCorner::captionButtonAt(engine::Vec2 world) const {
    if (!rootNode_) return nullptr;
    const engine::Vec2 at = rootNode_->convertToNodeSpace(world);
    auto buttonOf = [this](const std::string& name) {
        return dynamic_cast<engine::Button*>(rootNode_->getChildByName(name));
    };
    for (const Caption& c : kCaptions) {
        for (const std::string& name : {captionName(c.button), stateName(c.button)}) {
            const engine::Node* words = rootNode_->getChildByName(name);
            if (!words || !words->isVisible()) continue;
            // A few points round the words: they are a small target beside the button.
            engine::Rect box = words->boundingBox();
            // Moves the corner out by 6 and adds 12 to each side's length, so a box from x 100 to
            // 180 becomes 94 to 186.
            box = engine::Rect(box.minX() - 6, box.minY() - 6, box.size.width + 12, box.size.height + 12);
            if (box.containsPoint(at)) return buttonOf(c.button);
        }
    }
    return nullptr;
}

// Shared by the switches, "restart", "Home", the question's "Yes" and "No", the caption touches
// and the Back key. A name that matches none of them does nothing.
void GrownUpsCorner::btnEvent(engine::Button* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !sender || leaving_) return;
    const std::string& name = sender->name();
    if (name == "Home") {
        feedback::playTouchSound(feedback::TouchSound::Tap);
        leave();
        return;
    }
    if (name == kRestartName) {
        feedback::playTouchSound(feedback::TouchSound::Tap);
        openQuestion();
        return;
    }
    if (name == "Yes" || name == "No") {
        feedback::playTouchSound(name == "Yes" ? feedback::TouchSound::Yes : feedback::TouchSound::No);
        // The lessons' counts are reset only on "Yes"; both answers then close the question.
        if (name == "Yes" && engine::context().settings) corner::startLessonsAgain(*engine::context().settings);
        closeQuestion();
        return;
    }
    engine::Settings* settings = engine::context().settings;
    for (const corner::Choice& choice : corner::choices()) {
        if (name != choice.key) continue;
        // The new value is the opposite of the stored one, not of the picture shown. It is stored
        // before applyVolumes runs, because that call is not told what changed.
        const bool on = !corner::isOn(settings, choice.key);
        if (name == corner::kVoiceKey) Speaker::setVoiceOn(on);  // stops a line that plays
        else if (settings) settings->setBool(choice.key, on);
        DL_LOGI(kTag, "%s is now %s", choice.key, on ? "on" : "off");
        corner::applyVolumes();
        showSwitch(sender, on);
        feedback::playTouchSound(feedback::TouchSound::Tap);
        return;
    }
}

void GrownUpsCorner::openQuestion() {
    if (question_) return;
    // A failed load leaves question_ null, so the switches keep working and a later tap on
    // "restart" tries again.
    question_ = engine::loadSceneNode(kQuestionFile);
    if (!question_) {
        DL_LOGW(kTag, "no question %s: the lessons are not started again", kQuestionFile);
        return;
    }
    const engine::Size visible = engine::Scene::visibleSize();
    question_->setPosition(visible.width / 2.0f, visible.height / 2.0f);
    // An invisible cover under the question takes the touches meant for the switches.
    engine::Node* bg = kit::namedChild(question_, "bg", kQuestionFile);
    if (engine::Node* dim = question_->getChildByName("dim")) {
        // Fully transparent, yet still a button, so it can take touches. At z -1 it lies under the
        // question's other children, which leaves "Yes" and "No" reachable.
        auto* cover = engine::Button::create("res/Edit/dim.png", "res/Edit/dim.png", "");
        cover->setOpacity(0);
        cover->setName("cover");
        cover->setPosition(dim->position());
        question_->addChild(cover, -1);
    }
    addChild(question_, 10);
    if (!bg) return;
    // The panel starts at 80% and grows to full size in 0.15 seconds.
    bg->setScale(0.8f);
    bg->runAction(engine::ScaleToFactor::create(0.15f, 1.0f));
    auto handler = [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); };
    for (const char* name : {"Yes", "No"})
        if (auto* b = kit::namedChildAs<engine::Button>(bg, name, kQuestionFile)) b->setTouchHandler(handler);
}

// Clearing question_ is what lets the captions take touches again, makes Back leave the screen and
// allows the question to be reopened.
void GrownUpsCorner::closeQuestion() {
    if (!question_) return;
    question_->removeFromParent();
    question_ = nullptr;
}

void GrownUpsCorner::leave() {
    // The next scene is built before any state changes, so a failure leaves the corner fully
    // usable. leaving_ is not reset after success, since this layer goes with its scene.
    engine::Scene* next = navigation::mainMenuScene();
    if (!next) return;  // logged: the corner stays
    leaving_ = true;
    if (home_) home_->setEnabled(false);
    engine::context().stage->replaceScene(next);
}
