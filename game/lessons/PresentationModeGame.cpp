#include "game/lessons/PresentationModeGame.h"

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/lessons/DataManager.h"

namespace {

constexpr const char* kTag = "demo";
constexpr const char* kPenImage = "res/DrawDemo/05.png";
constexpr const char* kSceneFile = "res/DemoGamesLayer.csb";
// The pen's tip: the left edge of the image, a tenth of its height up; above everything.
const engine::Vec2 kPenAnchor{0.0f, 0.1f};
constexpr float kPenGlobalZ = 100.0f;
// The finished line drawing: centred here, slightly larger than the pieces.
const engine::Vec2 kLineDrawingCentre{576.98f, 312.72f};
constexpr float kLineDrawingScale = 1.01f;

}  // namespace

PresentationModeGame* PresentationModeGame::createScene(std::string name) {
    auto* layer = new PresentationModeGame();
    layer->pictureName_ = std::move(name);
    return engine::finishCreate(layer, layer->init());
}

PresentationModeGame::~PresentationModeGame() {
    delete strokeSource_;
    drawNodes_.clear();
    clippers_.clear();
}

bool PresentationModeGame::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();

    strokeSource_ = new DataManager(pictureName_);
    pen_ = makePen();

    if (services.events) {
        auto* listener = engine::TouchListener::create();
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
        services.events->addListener(listener, this);
    }

    category_ = services.settings ? services.settings->getString("type_") : std::string();

    if (engine::Node* root = engine::loadSceneNode(kSceneFile)) {
        addChild(root);
        showSprite_ = dynamic_cast<engine::Sprite*>(root->getChildByName("Show"));
        nextButton_ = dynamic_cast<engine::Button*>(root->getChildByName("Next"));
        if (nextButton_)
            nextButton_->setTouchHandler(
                [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); });
    }
    if (!showSprite_ || !nextButton_) DL_LOGW(kTag, "%s lacks \"Show\" or \"Next\"", kSceneFile);

    penHolder_ = engine::Node::create();
    penHolder_->setPosition(kPictureOriginX, kPictureOriginY);
    addChild(penHolder_);
    penHolder_->addChild(pen_);

    if (!strokeSource_->empty)
        buildStrokeDataMode();
    else
        buildSceneFileMode();
    return true;
}

void PresentationModeGame::buildStrokeDataMode() {
    createDrawNode();
    start_move();
}

void PresentationModeGame::buildSceneFileMode() {
    sceneFileMode_ = true;
    removeChild(penHolder_);
    pen_ = makePen();
    penHolder_ = engine::Node::create();
    penHolder_->setPosition(0.0f, 0.0f);
    addChild(penHolder_);
    penHolder_->addChild(pen_);

    const std::string path = "res/FollowDrawing/" + category_ + "/FollowDemoDrawing" + pictureName_ + ".csb";
    checkpointNode_ = engine::loadSceneNode(path);
    if (!checkpointNode_) {
        DL_LOGW(kTag, "picture \"%s\" in \"%s\" has neither stroke data nor checkpoints (%s): nothing to show",
                pictureName_.c_str(), category_.c_str(), path.c_str());
        return;
    }
    addChild(checkpointNode_);
    checkpointNode_->setPosition(kPictureCentreX, kPictureCentreY);
    checkpointNode_->setVisible(false);

    const auto& groups = checkpointNode_->children();
    if (groups.empty() || groups.front()->children().empty()) {
        DL_LOGW(kTag, "%s: the first group has no checkpoints", path.c_str());
        return;
    }
    pen_->setPosition(penPlaceOf(groups.front()->children().front()));
    test();
    start_DataEmptyMove();
}

engine::Sprite* PresentationModeGame::makePen() const {
    engine::Sprite* pen = engine::Sprite::create(kPenImage);
    if (!pen) {
        // The demonstration still runs; only the pen is not seen.
        DL_LOGW(kTag, "no pen image %s", kPenImage);
        pen = engine::Sprite::create();
    }
    pen->setAnchorPoint(kPenAnchor);
    pen->setGlobalZOrder(kPenGlobalZ);
    return pen;
}

std::string PresentationModeGame::pictureFolder() const { return "res/DrawDemo/" + category_ + "/"; }

engine::Sprite* PresentationModeGame::loadPiece(int k) const {
    const std::string path = pictureFolder() + pictureName_ + "/" + std::to_string(k) + ".png";
    engine::Sprite* piece = engine::Sprite::create(path);
    if (!piece) {
        DL_LOGW(kTag, "no piece image %s: the pen draws this piece unseen", path.c_str());
        return nullptr;
    }
    piece->setColor(engine::Color3B{0, 0, 0});
    return piece;
}

engine::DrawNode* PresentationModeGame::currentDrawNode() const {
    return drawNodes_.empty() ? nullptr : drawNodes_.back().get();
}

engine::Vec2 PresentationModeGame::penPlaceOf(engine::Node* checkpoint) const {
    // The pen's holder and the checkpoint file share the layer; going through world
    // coordinates keeps them in step wherever the layer is.
    return penHolder_->convertToNodeSpace(checkpoint->convertToWorldSpace({0.0f, 0.0f}));
}

void PresentationModeGame::createDrawNode() {
    ++pieceCount_;
    engine::DrawNode* draw = engine::DrawNode::create(2.0f);
    drawNodes_.emplace_back(draw);
    engine::ClippingNode* clipper = engine::ClippingNode::create(draw);
    clipper->setInverted(false);
    addChild(clipper);
    if (engine::Sprite* piece = loadPiece(pieceCount_)) {
        piece->setAnchorPoint({0.0f, 0.0f});
        clipper->addChild(piece);
    }
    clipper->setPosition(kPictureOriginX, kPictureOriginY);
    clippers_.emplace_back(clipper);
}

void PresentationModeGame::showFinish() {
    if (finished_) return;
    finished_ = true;

    const std::string linePath = pictureFolder() + pictureName_ + "_.png";
    if (engine::Sprite* done = engine::Sprite::create(linePath)) {
        for (const auto& clipper : clippers_) clipper->setVisible(false);
        done->setName("done");
        done->setPosition(kLineDrawingCentre);
        done->setScale(kLineDrawingScale);
        done->setColor(engine::Color3B{0, 0, 0});
        addChild(done);
    } else {
        DL_LOGW(kTag, "no line drawing %s: the pieces stay shown", linePath.c_str());
    }
    if (!sceneFileMode_) ++pieceCount_;

    // The pen rocks: up and a quarter turn back, then down and upright at once; 3 s a cycle.
    pen_->runAction(engine::RepeatEndlessly::create(engine::InSequence::create(
        engine::MoveByOffset::create(1.0f, {0.0f, 50.0f}), engine::RotateByAngle::create(1.0f, -90.0f),
        engine::InParallel::create(engine::MoveByOffset::create(1.0f, {0.0f, -50.0f}),
                                   engine::RotateByAngle::create(1.0f, 90.0f)))));

    if (nextButton_) {
        nextButton_->stopAllActions();
        nextButton_->runAction(engine::RepeatEndlessly::create(engine::InSequence::create(
            engine::ScaleByFactor::create(0.8f, 1.2f), engine::ScaleByFactor::create(0.8f, 1.0f / 1.2f))));
    }
    DL_LOGI(kTag, "picture \"%s\" demonstrated", pictureName_.c_str());
}

void PresentationModeGame::btnEvent(engine::Ref* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !nextButton_) return;
    nextButton_->stopAllActions();
    nextButton_->setScale(1.0f);
    if (!finished_ || revealed_) return;

    const std::string finalPath = pictureFolder() + pictureName_ + ".png";
    if (!showSprite_ || !showSprite_->setTexture(finalPath)) {
        DL_LOGW(kTag, "no final picture %s: the line drawing stays", finalPath.c_str());
        return;
    }
    revealed_ = true;
    if (engine::Node* done = getChildByName("done")) done->setVisible(false);
    nextButton_->setVisible(false);
    nextButton_->setEnabled(false);
    showSprite_->setVisible(true);
    for (const auto& draw : drawNodes_) draw->removeFromParent();
    drawNodes_.clear();
    pen_->setVisible(false);
    for (const auto& clipper : clippers_) clipper->setVisible(false);
}

void PresentationModeGame::drawPenPause() { pen_->pause(); }

void PresentationModeGame::drawPenResume() { pen_->resume(); }

bool PresentationModeGame::onTouchBegan(const engine::Touch&) { return true; }
void PresentationModeGame::onTouchMoved(const engine::Touch&) {}
void PresentationModeGame::onTouchEnded(const engine::Touch&) {}
