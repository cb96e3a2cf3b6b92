#include "game/boards/DrawGames.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/app/Stage.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "game/boards/Palette.h"
#include "game/boards/SavedPictures.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/kit/NodeLookup.h"
#include "game/navigation/Routes.h"

namespace {

constexpr const char* kTag = "draw";
constexpr const char* kSceneFile = "res/DrawGamesLayer.csb";
constexpr const char* kSizeItemFolder = "res/Img/05/line/";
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

bool DrawGames::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();
    palette_ = boards::makePalette();
    visibleSize_ = engine::Scene::visibleSize();

    if (services.events) {
        auto* listener = engine::TouchListener::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
        // A cancelled touch selects nothing but leaves the board as a lifted one does.
        listener->onTouchCancelled = [this](const engine::Touch&) {
            colourButtons_.touchEnded();
            travel_ = 0.0f;
            touchOnPanel_ = false;
        };
        services.events->addListener(listener, this);
    }

    sceneRoot_ = engine::loadSceneNode(kSceneFile);
    if (!sceneRoot_) {
        // The board still comes up: the strokes have no holder, so touches draw nothing.
        DL_LOGW(kTag, "%s could not be loaded: the board is empty", kSceneFile);
        sceneRoot_ = engine::Node::create();
    }
    addChild(sceneRoot_);

    sizeButton_ = takeButton("penSize");
    for (const char* name : {"Save", "Return", "Home", "remove"}) takeButton(name);

    drawingBoard_ = menus::namedChildAs<engine::Sprite>(sceneRoot_, "DrawingBoard", kSceneFile);
    engine::Sprite* stencil = nullptr;
    if (drawingBoard_ && drawingBoard_->spriteFrame()) {
        stencil = engine::Sprite::createWithSpriteFrame(drawingBoard_->spriteFrame());
        stencil->setPosition(0.0f, 0.0f);
    }

    if (auto* tools = menus::namedChildAs<engine::Sprite>(sceneRoot_, "tools", kSceneFile);
        tools && tools->spriteFrame()) {
        toolsCopy_ = engine::Sprite::createWithSpriteFrame(tools->spriteFrame());
        toolsCopy_->setPosition(tools->position());
        toolsCopy_->setGlobalZOrder(kToolsGlobalZ);
        addChild(toolsCopy_);
    }

    clipper_ = engine::ClippingNode::create(stencil);
    clipper_->setInverted(false);
    clipper_->setAlphaThreshold(1.0f);
    strokes_.setHolder(clipper_);

    pen_ = menus::namedChildAs<engine::Sprite>(sceneRoot_, "Pen", kSceneFile);
    if (pen_) pen_->setGlobalZOrder(kPenGlobalZ);

    colourButtons_.take(menus::namedChild(sceneRoot_, "penNode", kSceneFile), kTag);
    for (engine::Node* button : colourButtons_.buttons()) button->setGlobalZOrder(kColourButtonGlobalZ);

    panel_ = menus::namedChild(sceneRoot_, "Panel", kSceneFile);
    if (panel_) {
        panel_->setGlobalZOrder(kPanelGlobalZ);
        for (engine::Node* item : panel_->children()) item->setGlobalZOrder(kSizeItemGlobalZ);
        if (!panel_->children().empty()) selectedItem_ = panel_->children().front();
    }

    addChild(clipper_);
    if (drawingBoard_)
        clipper_->setPosition(drawingBoard_->position());
    else
        DL_LOGW(kTag, "without \"DrawingBoard\" the lines are not cut off at the board's edge");
    return true;
}

engine::Button* DrawGames::takeButton(const char* name) {
    auto* button = menus::namedChildAs<engine::Button>(sceneRoot_, name, kSceneFile);
    if (!button) return nullptr;
    button->setTouchHandler([this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); });
    controls_.push_back(button);
    return button;
}

bool DrawGames::isPanelOpen() const { return panel_ && panel_->scaleX() >= 0.1f; }

bool DrawGames::insidePanel(engine::Vec2 location) const {
    if (!panel_) return false;
    const engine::Node* parent = panel_->parent();
    const engine::Vec2 local = parent ? parent->convertToNodeSpace(location) : location;
    return panel_->boundingBox().containsPoint(local);
}

bool DrawGames::onTouchBegan(const engine::Touch& touch) {
    const engine::Vec2 location = touch.location();
    if (insidePanel(location)) {
        touchOnPanel_ = true;
        return true;
    }
    if (isPanelOpen()) scaleListView(sizeButton_);
    touchOnPanel_ = false;
    strokes_.start();
    if (pen_ && pen_->parent()) pen_->setPosition(pen_->parent()->convertToNodeSpace(location));
    if (!colourButtons_.buttons().empty()) {
        const engine::Node* holder = colourButtons_.buttons().front()->parent();
        colourButtons_.touchBegan(holder ? holder->convertToNodeSpace(location) : location, pen_, colourNumber_);
    }
    return true;
}

void DrawGames::onTouchMoved(const engine::Touch& touch) {
    const engine::Vec2 location = touch.location();
    const engine::Vec2 delta = touch.delta();
    travel_ += std::fabs(delta.y);
    if (insidePanel(location) || strokes_.empty() || touchOnPanel_) return;

    engine::Vec2 p = clipper_->convertToNodeSpace(location);
    if (pen_ && pen_->parent()) {
        pen_->setPosition(pen_->parent()->convertToNodeSpace(location));
        p = clipper_->convertToNodeSpace(pen_->parent()->convertToWorldSpace(pen_->position()));
    }
    const engine::Color4F colour = palette_[static_cast<std::size_t>(colourNumber_ - 1)];
    strokes_.last()->drawSegment(p - delta, p, penSize_, colour);
}

void DrawGames::onTouchEnded(const engine::Touch& touch) {
    if (touchOnPanel_ && panel_ && travel_ <= kTapTravel) {
        const engine::Vec2 q = panel_->convertToNodeSpace(touch.location());
        for (int i = 1; i <= kSizeItems; ++i) {
            engine::Node* item = panel_->getChildByName(std::to_string(i));
            if (!item || !item->boundingBox().containsPoint(q)) continue;
            if (selectedItem_) showSizeItem(selectedItem_, false);
            showSizeItem(item, true);
            penSize_ = static_cast<float>(item->tag());
            selectedItem_ = item;
        }
    }
    colourButtons_.touchEnded();
    travel_ = 0.0f;
    touchOnPanel_ = false;
}

void DrawGames::showSizeItem(engine::Node* item, bool selected) {
    auto* picture = dynamic_cast<engine::Sprite*>(item);
    if (!picture) return;
    const std::string path = kSizeItemFolder + std::string(selected ? "" : "0") + item->name() + ".png";
    if (!picture->setTexture(path)) DL_LOGW(kTag, "pen-size item \"%s\": no picture %s", item->name().c_str(), path.c_str());
}

void DrawGames::scaleListView(engine::Button* button) {
    if (panelAnimating_ || !panel_) return;
    panelAnimating_ = true;
    if (button) button->setEnabled(false);

    const bool closed = panel_->scaleX() < 0.1f;
    const float scaleX = closed ? kOpenScaleX : kClosedScale;
    const float scaleY = closed ? kOpenScaleY : kClosedScale;
    const engine::Vec2 target = closed ? kOpenPosition : kClosedPosition;
    auto* done = engine::RunCallback::create([this] {
        if (sizeButton_) sizeButton_->setEnabled(true);
        panelAnimating_ = false;
    });
    panel_->runAction(engine::InParallel::create(
        engine::InSequence::create(engine::ScaleToFactor::create(kPanelMoveTime, scaleX, scaleY), done),
        engine::MoveToPoint::create(kPanelMoveTime, target)));
}

void DrawGames::btnEvent(engine::Ref* sender, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    auto* button = dynamic_cast<engine::Button*>(sender);
    if (!button) return;
    const std::string& name = button->name();
    if (name == "Return") {
        strokes_.undo();
    } else if (name == "remove") {
        strokes_.clear();
    } else if (name == "penSize") {
        scaleListView(button);
    } else if (name == "Save") {
        save(button);
    } else if (name == "Home") {
        goHome(button);
    }
}

void DrawGames::save(engine::Button* sender) {
    // The board's scene holds only this layer; the panel, the colour buttons and the
    // tools copy stay in the picture.
    engine::Node* board = parent() ? parent() : this;
    SavedPictures::save(board, visibleSize_, sender, pen_, controls_);
}

void DrawGames::goHome(engine::Button* sender) {
    engine::Scene* menu = navigation::mainMenuScene();
    if (!menu) {
        DL_LOGW(kTag, "Home: the main menu could not be built; the board stays");
        return;
    }
    sender->setEnabled(false);
    ShowGoogleAdv::showGoogle();
    engine::context().stage->replaceScene(menu);
}
