/*
 * Builds a touch-driven drawing layer from a scene file and routes each touch either to the
 * pen-size panel or to core_, which handles strokes and button events. init() fixes the wiring: it
 * registers button handlers, copies the board and tools pictures, and collects in controls_ the
 * buttons that a save hides. A touch is classified once, in onTouchBegan; touchOnPanel_ and
 * travel_ then carry that state until the touch is lifted or cancelled. Panel moves are serialised
 * by panelAnimating_. Button presses, the Back key and the substitute Home button all go through
 * btnEvent().
 */
#include "game/boards/DrawGames.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/base/Log.h"
#include "engine/input/TouchHandlers.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "game/boards/SavedPictures.h"
#include "game/kit/BackKey.h"
#include "game/feedback/Celebration.h"
#include "game/feedback/TouchSounds.h"
#include "game/kit/NodeLookup.h"
#include "game/navigation/Routes.h"
#include "game/navigation/WayBack.h"
#include "game/settings/LeftHand.h"
#include "game/voice/Speaker.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "draw";
constexpr const char* kSceneFile = "res/DrawGamesLayer.csb";
constexpr const char* kSizeItemFolder = "res/Img/05/line/";
// These values fix the stacking: the tools copy lowest, then the colour buttons and the panel at
// the same level, the size items above the panel, and the pen on top.
constexpr float kToolsGlobalZ = 200.0f;
constexpr float kColourButtonGlobalZ = 1000.0f;
constexpr float kPanelGlobalZ = 1000.0f;
constexpr float kSizeItemGlobalZ = 1100.0f;
constexpr float kPenGlobalZ = 1200.0f;
constexpr int kSizeItems = 8;

}  // namespace

engine::Scene* DrawGames::createScene() {
    auto* board = new DrawGames();
    board = engine::finishCreate(board, board->init());
    if (!board) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(board);
    return scene;
}

DrawGames::~DrawGames() = default;

DrawGames* DrawGames::createReplay() {
    auto* board = new DrawGames();
    // Must be set before init(), which reads it to leave out the touch listener, the Back key and
    // the spoken line.
    board->replay_ = true;
    return engine::finishCreate(board, board->init());
}

bool DrawGames::init() {
    if (!Layer::init()) return false;
    visibleSize_ = engine::Scene::visibleSize();

    engine::TouchHandlers touches = engine::touchHandlersOf(this);
    // A cancelled touch selects nothing but leaves the board as a lifted one does.
    touches.cancelled = [this](const engine::Touch&) {
        core_.touchCancelled();
        travel_ = 0.0f;
        touchOnPanel_ = false;
    };
    if (!replay_) engine::listenToTouches(this, true, std::move(touches));

    // The handlers are registered before the scene file is loaded, so the substitute Home button
    // of the early return below already has a "Home" action to reach.
    core_.onButton("penSize", [this](engine::Button* b) {
        feedback::playTouchSound(feedback::TouchSound::Tap);
        scaleListView(b);
    });
    core_.onButton("Save", [this](engine::Button* b) { save(b); });
    core_.onButton("Home", [this](engine::Button* b) { goHome(b); });
    sceneRoot_ = engine::loadSceneNode(kSceneFile);
    if (!sceneRoot_) {
        // The board comes up empty (touches draw into a clipper nobody sees) with its way back.
        sceneRoot_ = engine::Node::create();
        addChild(sceneRoot_);
        clipper_ = engine::ClippingNode::create(nullptr);
        auto* strokes = engine::StrokeStack::create();
        clipper_->addChild(strokes);
        // onTouchMoved() calls core_.strokes()->empty() without a null check, so even the empty
        // board needs a stroke stack.
        core_.setStrokes(strokes);
        addChild(clipper_);
        if (!replay_) keepWayBack("could not be built");
        return true;
    }
    addChild(sceneRoot_);
    // Left-handed: the controls and the paper change sides (before the clipper takes its place).
    corner::mirrorForLeftHand(sceneRoot_, {"penSize", "Save", "Return", "Home", "remove", "DrawingBoard", "tools", "Panel"},
                              {"penNode"});

    sizeButton_ = takeButton("penSize");
    // takeButton() wires each button and adds it to controls_; a missing one comes back null and
    // is passed over. "Return" and "remove" get no handler in init(), as their events are left to
    // core_.
    for (const char* name : {"Save", "Return", "Home", "remove"})
        if (engine::Button* button = takeButton(name); button && button->name() == "Home") home_ = button;
    if (replay_) {
        // Shown as a saved picture: no way out of its own.
    } else if (home_) {
        // Back is the way Home goes (not while a save hides the controls).
        kit::onBackKey(this, [this] {
            // A made-up "ended" event sends the key down the same path as a lifted finger, so both
            // ways out behave alike.
            if (kit::tappable(home_)) btnEvent(home_, engine::TouchEventType::Ended);
        });
    } else {
        keepWayBack("has no \"Home\" button");
    }

    drawingBoard_ = kit::namedChildAs<engine::Sprite>(sceneRoot_, "DrawingBoard", kSceneFile);
    engine::Sprite* stencil = nullptr;
    if (drawingBoard_ && drawingBoard_->spriteFrame()) {
        stencil = engine::Sprite::createWithSpriteFrame(drawingBoard_->spriteFrame());
        // The stencil lies in the clipper's own space, and the clipper itself is moved to the
        // board's position further down. Giving the stencil that position too would shift it
        // twice.
        stencil->setPosition(0.0f, 0.0f);
    }

    if (auto* tools = kit::namedChildAs<engine::Sprite>(sceneRoot_, "tools", kSceneFile);
        tools && tools->spriteFrame()) {
        toolsCopy_ = engine::Sprite::createWithSpriteFrame(tools->spriteFrame());
        // Read after the left-hand mirroring above, so the copy lands on the side where the
        // controls now are.
        toolsCopy_->setPosition(tools->position());
        // The copy joins the layer before the clipper does, so it needs this order value to be
        // drawn above the strokes.
        toolsCopy_->setGlobalZOrder(kToolsGlobalZ);
        addChild(toolsCopy_);
    }

    clipper_ = engine::ClippingNode::create(stencil);
    clipper_->setInverted(false);
    clipper_->setAlphaThreshold(1.0f);
    auto* strokes = engine::StrokeStack::create();
    clipper_->addChild(strokes);
    core_.setStrokes(strokes);
    // The paper's box is taken from the stencil at the origin, so it is in the clipper's
    // coordinates and not the screen's.
    if (stencil) core_.setPaper(stencil->boundingBox());

    auto* pen = kit::namedChildAs<engine::Sprite>(sceneRoot_, "Pen", kSceneFile);
    if (pen) pen->setGlobalZOrder(kPenGlobalZ);
    core_.setPen(pen);

    core_.colourButtons().take(kit::namedChild(sceneRoot_, "penNode", kSceneFile), kTag);
    for (engine::Node* button : core_.colourButtons().buttons()) button->setGlobalZOrder(kColourButtonGlobalZ);

    panel_ = kit::namedChild(sceneRoot_, "Panel", kSceneFile);
    if (panel_) {
        panel_->setGlobalZOrder(kPanelGlobalZ);
        for (engine::Node* item : panel_->children()) item->setGlobalZOrder(kSizeItemGlobalZ);
        // Takes the first item as the selected one, so that the first choice has an item to switch
        // back to its unselected picture. penSize_ is not read from it and keeps its initial 3.
        if (!panel_->children().empty()) selectedItem_ = panel_->children().front();
    }

    addChild(clipper_);
    if (drawingBoard_)
        clipper_->setPosition(drawingBoard_->position());
    else
        DL_LOGW(kTag, "without \"DrawingBoard\" the lines are not cut off at the board's edge");
    if (replay_) {
        if (core_.pen()) core_.pen()->setVisible(false);
        for (engine::Node* control : controls_) control->setVisible(false);
        return true;
    }
    Speaker::sayNext(lessonformat::kVoiceFreeBoard);
    return true;
}

void DrawGames::keepWayBack(const char* why) {
    // The substitute button joins controls_ like those from the scene file, so a save or a replay
    // hides it as well.
    controls_.push_back(navigation::keepWayBack(
        this, kTag, kSceneFile, why, "the main menu",
        [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); }));
}

engine::Button* DrawGames::takeButton(const char* name) {
    auto* button = kit::namedChildAs<engine::Button>(sceneRoot_, name, kSceneFile);
    if (!button) return nullptr;
    button->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); });
    controls_.push_back(button);
    return button;
}

// The limit lies between the closed scale 0.001 and the open 1.149. During a move the answer
// therefore flips on the way: a closing panel counts as open until its scale drops below 0.1.
bool DrawGames::isPanelOpen() const { return panel_ && panel_->scaleX() >= 0.1f; }

bool DrawGames::insidePanel(engine::Vec2 location) const {
    if (!panel_) return false;
    const engine::Node* parent = panel_->parent();
    const engine::Vec2 local = parent ? parent->convertToNodeSpace(location) : location;
    // The bounding box is in the parent's coordinates, hence the conversion above. No test for a
    // closed panel is needed: at scale 0.001 its 181 points of width shrink to about 0.18.
    return panel_->boundingBox().containsPoint(local);
}

bool DrawGames::onTouchBegan(const engine::Touch& touch) {
    const engine::Vec2 location = touch.location();
    // The flag holds for the whole touch, so a finger that slides off the panel still draws
    // nothing.
    if (insidePanel(location)) {
        touchOnPanel_ = true;
        return true;
    }
    // A touch beside the open panel does two things: it closes the panel and goes on to start a
    // stroke at the current pen size. If the panel is already moving, the request to close is
    // dropped.
    if (isPanelOpen()) scaleListView(sizeButton_);
    touchOnPanel_ = false;
    core_.touchBegan(location, penSize_);
    return true;
}

void DrawGames::onTouchMoved(const engine::Touch& touch) {
    const engine::Vec2 location = touch.location();
    const engine::Vec2 delta = touch.delta();
    // Sums absolute steps, not the net distance: 12 points up and 12 back down make 24, which is
    // over the limit of 20, so no item is selected. Sideways movement does not count.
    travel_ += std::fabs(delta.y);
    // A stroke is not extended while the finger is over the panel, nor when the stack holds no
    // stroke to extend.
    if (insidePanel(location) || core_.strokes()->empty() || touchOnPanel_) return;
    core_.touchMoved(location, delta);
}

void DrawGames::onTouchEnded(const engine::Touch& touch) {
    if (touchOnPanel_ && panel_ && travel_ <= kTapTravel) {
        // The items are children of the panel, so their boxes are compared in the panel's space,
        // which also takes its current scale into account.
        const engine::Vec2 q = panel_->convertToNodeSpace(touch.location());
        for (int i = 1; i <= kSizeItems; ++i) {
            engine::Node* item = panel_->getChildByName(std::to_string(i));
            if (!item || !item->boundingBox().containsPoint(q)) continue;
            feedback::playTouchSound(feedback::TouchSound::Tap);
            // The old item is unmarked before the new one is marked. In this order, tapping the
            // item already selected still leaves it showing its selected picture.
            if (selectedItem_) showSizeItem(selectedItem_, false);
            showSizeItem(item, true);
            penSize_ = static_cast<float>(item->tag());
            selectedItem_ = item;
        }
    }
    // Reached by panel touches too. The resets matter because onTouchBegan() does not clear
    // travel_, and leftover travel would make the next tap look like a scroll.
    core_.touchEnded();
    travel_ = 0.0f;
    touchOnPanel_ = false;
}

void DrawGames::showSizeItem(engine::Node* item, bool selected) {
    auto* picture = dynamic_cast<engine::Sprite*>(item);
    if (!picture) return;
    // Item "3" gives "res/Img/05/line/3.png" when selected and "res/Img/05/line/03.png" when not.
    const std::string path = kSizeItemFolder + std::string(selected ? "" : "0") + item->name() + ".png";
    if (!picture->setTexture(path)) DL_LOGW(kTag, "pen-size item \"%s\": no picture %s", item->name().c_str(), path.c_str());
}

void DrawGames::scaleListView(engine::Button* button) {
    // Without a panel this returns before the button is disabled; no move would follow to enable
    // it again.
    if (panelAnimating_ || !panel_) return;
    panelAnimating_ = true;
    if (button) button->setEnabled(false);

    // The direction is read from the scale itself. This works because panelAnimating_ keeps
    // requests out while the scale is between its two end values.
    const bool closed = panel_->scaleX() < 0.1f;
    const float scaleX = closed ? kOpenScaleX : kClosedScale;
    const float scaleY = closed ? kOpenScaleY : kClosedScale;
    const engine::Vec2 target = corner::handed(closed ? kOpenPosition : kClosedPosition);
    // Runs once the scaling has finished and lifts both locks together, so the next request meets
    // a panel at rest.
    auto* done = engine::RunCallback::create([this] {
        if (sizeButton_) sizeButton_->setEnabled(true);
        panelAnimating_ = false;
    });
    // Scaling and moving take the same time, so the panel has also reached its target when the
    // callback at the end of the scaling runs.
    panel_->runAction(engine::InParallel::create(
        engine::InSequence::create(engine::ScaleToFactor::create(kPanelMoveTime, scaleX, scaleY), done),
        engine::MoveToPoint::create(kPanelMoveTime, target)));
}

void DrawGames::btnEvent(engine::Ref* sender, engine::TouchEventType type) { core_.buttonEvent(sender, type); }

void DrawGames::save(engine::Button* sender) {
    // The board's scene holds only this layer; the panel, the colour buttons and the
    // tools copy stay in the picture.
    engine::Node* board = parent() ? parent() : this;
    // A board without a parent is saved from this layer itself.
    SavedPictures::save(board, visibleSize_, sender, core_.pen(), controls_, {},
                        [this](engine::RenderTarget& picture) { celebrateSave(picture); }, core_.strokes(),
                        "draw");
}

void DrawGames::celebrateSave(engine::RenderTarget& picture) {
    feedback::Celebration::saveFlash(this, picture.texture(), visibleSize_);
}

void DrawGames::goHome(engine::Button* sender) {
    // The menu scene is made before the board is left, so a failure leaves the child on a working
    // board.
    if (!core_.leaveFor(sender, navigation::mainMenuScene()))
        DL_LOGW(kTag, "Home: the main menu could not be built; the board stays");
}
