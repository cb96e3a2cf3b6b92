/*
 * Plays the demonstration of a picture: a pen uncovers it stroke by stroke, then the Next button
 * swaps the line drawing for the final picture. The layer builds one of two drivers, a
 * StrokeSequencer when the DataManager has strokes or a CheckpointWalk over a scene file when it
 * has none. Either one works on the layer's pen and LessonPicture and reports its end through
 * showFinish, which wakes the button. Pen, category and picture must be ready before a driver is
 * built.
 */
#include "game/lessons/PresentationModeGame.h"

#include "engine/actions/Actions.h"
#include "engine/app/Context.h"
#include "engine/base/Log.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/feedback/Celebration.h"
#include "game/feedback/TouchSounds.h"
#include "game/lessons/CheckpointWalk.h"
#include "game/lessons/DataManager.h"
#include "game/lessons/StrokeSequencer.h"
#include "game/voice/Speaker.h"
#include "lesson-format/LessonPaths.h"

namespace {

constexpr const char* kTag = "demo";
constexpr const char* kSceneFile = "res/DemoGamesLayer.csb";
// The pen's tip: the left edge of the image, a tenth of its height up; above everything.
const engine::Vec2 kPenAnchor{0.0f, 0.1f};
constexpr float kPenGlobalZ = 100.0f;

}  // namespace

// The name must be set before init, which hands it to the DataManager. Only a failing base layer
// makes init fail; a missing pen image or scene file is logged and the layer still opens.
PresentationModeGame* PresentationModeGame::createScene(std::string name) {
    auto* layer = new PresentationModeGame();
    layer->pictureName_ = std::move(name);
    return engine::finishCreate(layer, layer->init());
}

PresentationModeGame::~PresentationModeGame() {
    // The drivers go before the strokes they read.
    sequencer_.reset();
    walk_.reset();
    delete strokeSource_;
}

bool PresentationModeGame::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();

    strokeSource_ = new DataManager(pictureName_);
    pen_ = makePen();

    engine::listenToTouches(this, false, engine::touchHandlersOf(this));

    category_ = services.settings ? services.settings->getString("type_") : std::string();

    if (engine::Node* root = engine::loadSceneNode(kSceneFile)) {
        addChild(root);
        // The cast gives null for a missing child and for one of another type, so later uses of
        // both pointers test them first.
        showSprite_ = dynamic_cast<engine::Sprite*>(root->getChildByName("Show"));
        nextButton_ = dynamic_cast<engine::Button*>(root->getChildByName("Next"));
        if (nextButton_) {
            nextButton_->setTouchHandler(
                [this](engine::Button* sender, engine::TouchEventType type) { btnEvent(sender, type); });
            // It does nothing before the finish: faded until then, so it is no false way on.
            nextButton_->setOpacity(kNextWaitingOpacity);
        }
    }
    if (!showSprite_ || !nextButton_) DL_LOGW(kTag, "%s lacks \"Show\" or \"Next\"", kSceneFile);

    // Stroke-data clipping nodes sit on the picture origin; with its holder there too, the pen
    // shares their coordinates.
    penHolder_ = engine::Node::create();
    penHolder_->setPosition(kPictureOriginX, kPictureOriginY);
    addChild(penHolder_);
    penHolder_->addChild(pen_);

    // The style follows the same flag as the choice of driver below. The two must agree, because
    // the style decides where the clipping nodes sit and the pen holder has to match.
    picture_ = std::make_unique<LessonPicture>(
        this, strokeSource_->empty ? LessonPicture::Style::SceneFile : LessonPicture::Style::StrokeData, category_,
        pictureName_, kTag);
    if (!strokeSource_->empty)
        buildStrokeDataMode();
    else
        buildSceneFileMode();
    return true;
}

void PresentationModeGame::buildStrokeDataMode() {
    sequencer_ = std::make_unique<StrokeSequencer>(*strokeSource_, pen_, *picture_, [this] { showFinish(); });
    // The first piece must exist before the strokes start: until then the picture has no current
    // draw node.
    createDrawNode();
    start_move();
}

void PresentationModeGame::buildSceneFileMode() {
    // A walk's clipping nodes sit at (0, 0), so the holder is replaced by one at zero. The first
    // pen leaves with its old holder, and pen_ must point to the new pen before the walk is given
    // it.
    removeChild(penHolder_);
    pen_ = makePen();
    penHolder_ = engine::Node::create();
    penHolder_->setPosition(0.0f, 0.0f);
    addChild(penHolder_);
    penHolder_->addChild(pen_);

    const std::string path = lessonformat::checkpointFile(category_, pictureName_);
    checkpointNode_ = engine::loadSceneNode(path);
    // The walk is built even when the checkpoint file failed to load, but begin is then skipped
    // and Next stays faded.
    walk_ = std::make_unique<CheckpointWalk>(checkpointNode_, penHolder_, pen_, *picture_, [this] { showFinish(); });
    if (!checkpointNode_) {
        DL_LOGW(kTag, "picture \"%s\" in \"%s\" has neither stroke data nor checkpoints (%s): nothing to show",
                pictureName_.c_str(), category_.c_str(), path.c_str());
        return;
    }
    addChild(checkpointNode_);
    checkpointNode_->setPosition(kPictureCentreX, kPictureCentreY);
    checkpointNode_->setVisible(false);
    walk_->begin(path.c_str());
}

engine::Sprite* PresentationModeGame::makePen() const {
    engine::Sprite* pen = engine::Sprite::create(lessonformat::kPenImage);
    if (!pen) {
        // The demonstration still runs; only the pen is not seen.
        DL_LOGW(kTag, "no pen image %s", lessonformat::kPenImage);
        // An empty sprite keeps pen_ non-null, which showFinish and btnEvent rely on without a
        // test.
        pen = engine::Sprite::create();
    }
    pen->setAnchorPoint(kPenAnchor);
    pen->setGlobalZOrder(kPenGlobalZ);
    return pen;
}

void PresentationModeGame::createDrawNode() { picture_->addPiece(); }

void PresentationModeGame::showFinish() {
    // finish is true only once, so a second report neither stacks another endless rocking nor
    // repeats the praise.
    if (!picture_->finish()) return;

    // The pen rocks: up and a quarter turn back, then down and upright at once; 3 s a cycle.
    pen_->runAction(engine::RepeatEndlessly::create(engine::InSequence::create(
        engine::MoveByOffset::create(1.0f, {0.0f, 50.0f}), engine::RotateByAngle::create(1.0f, -90.0f),
        engine::InParallel::create(engine::MoveByOffset::create(1.0f, {0.0f, -50.0f}),
                                   engine::RotateByAngle::create(1.0f, 90.0f)))));

    if (nextButton_) {
        nextButton_->stopAllActions();
        nextButton_->setOpacity(255);
        // The factors 1.2 and 1 / 1.2 multiply to 1, so the size does not creep over the cycles:
        // 1.0, 1.2, 1.0 in 1.6 s.
        nextButton_->runAction(engine::RepeatEndlessly::create(engine::InSequence::create(
            engine::ScaleByFactor::create(0.8f, 1.2f), engine::ScaleByFactor::create(0.8f, 1.0f / 1.2f))));
    }
    DL_LOGI(kTag, "picture \"%s\" demonstrated", pictureName_.c_str());
    celebrateFinish();
    Speaker::praise();
}

void PresentationModeGame::celebrateFinish() {
    const engine::Vec2 origin = canvasPoint(lessonformat::kPictureOrigin);
    feedback::Celebration::sparkle(
        this, {origin, {static_cast<float>(lessonformat::kPictureWidth), static_cast<float>(lessonformat::kPictureHeight)}});
}

void PresentationModeGame::btnEvent(engine::Ref* /*sender*/, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended || !nextButton_) return;
    feedback::playTouchSound(feedback::TouchSound::Tap);
    nextButton_->stopAllActions();
    // The pulse may have been stopped halfway, say at 1.1, so the scale is put back by hand.
    nextButton_->setScale(1.0f);
    if (!picture_->isFinished() || revealed_) return;

    const std::string finalPath = lessonformat::finalPicture(category_, pictureName_);
    // The final picture is set before anything is hidden. When that fails, revealed_ stays false,
    // so the line drawing remains and a later tap tries again.
    if (!showSprite_ || !showSprite_->setTexture(finalPath)) {
        DL_LOGW(kTag, "no final picture %s: the line drawing stays", finalPath.c_str());
        return;
    }
    revealed_ = true;
    nextButton_->setVisible(false);
    nextButton_->setEnabled(false);
    showSprite_->setVisible(true);
    picture_->clearForFinalPicture();
    pen_->setVisible(false);
}

void PresentationModeGame::drawPenPause() { pen_->pause(); }

void PresentationModeGame::drawPenResume() { pen_->resume(); }

// ---- the drivers' operations ----

void PresentationModeGame::start_move() { if (sequencer_) sequencer_->start_move(); }
// A layer builds only one of the two drivers, so calls meant for the other mode do nothing.
void PresentationModeGame::switch_move() { if (sequencer_) sequencer_->switch_move(); }
void PresentationModeGame::move_Yuan() { if (sequencer_) sequencer_->move_Yuan(); }
void PresentationModeGame::move_bian() { if (sequencer_) sequencer_->move_bian(); }
void PresentationModeGame::move_xiang() { if (sequencer_) sequencer_->move_xiang(); }
void PresentationModeGame::move_IncompleteRound() { if (sequencer_) sequencer_->move_IncompleteRound(); }
void PresentationModeGame::start_DataEmptyMove() { if (walk_) walk_->start_DataEmptyMove(); }
void PresentationModeGame::test() { if (walk_) walk_->test(); }
void PresentationModeGame::setDrawSize() { if (walk_) walk_->setDrawSize(); }

float PresentationModeGame::penWidth() const { return walk_ ? walk_->penWidth() : CheckpointWalk::kDefaultPenWidth; }

// Without a sequencer the caller gets a static default Date, so the returned reference stays valid
// after the call.
const Date& PresentationModeGame::currentStroke() const {
    static const Date kEndOfGroup;
    return sequencer_ ? sequencer_->currentStroke() : kEndOfGroup;
}

bool PresentationModeGame::onTouchBegan(const engine::Touch&) { return true; }
void PresentationModeGame::onTouchMoved(const engine::Touch&) {}
void PresentationModeGame::onTouchEnded(const engine::Touch&) {}
