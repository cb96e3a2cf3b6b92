/*
 * Runs the finger tracing of a picture, one group after another. Touches draw into the stencil of
 * a clipper, which uncovers the group's picture along the finger's path, and they also remove the
 * checkpoints the pen reaches. When a group has no checkpoints left, detectionCollision() advances
 * currentGroup_, fixes the finished picture in place and loads the next one; after the last group
 * the colouring board is opened. currentGroup_ counts finished groups from 0, whereas node names
 * and picture files count from 1, hence the many `+ 1`.
 */
#include "game/lessons/FollowDrawing.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/app/Stage.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchHandlers.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/store/Settings.h"
#include "game/feedback/TouchSounds.h"
#include "game/lessons/LessonPicture.h"
#include "game/navigation/Routes.h"
#include "game/settings/CornerSettings.h"
#include "game/voice/Speaker.h"
#include "lesson-format/LessonPaths.h"
#include "lesson-format/Rewards.h"

namespace {

constexpr const char* kTag = "trace";
constexpr const char* kSceneFile = "res/FollowDrawingLayer.csb";
const engine::Color3B kGuideBlue{112, 220, 255};
// The stencil counts every drawn pixel; the colour is never seen.
const engine::Color4F kStencilInk{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kPenGlobalZ = 100.0f;
constexpr float kStencilLineWidth = 2.0f;
constexpr float kBlinkSeconds = 1.0f;
// A finished group's mark grows by this much and back in this time.
constexpr float kPopScale = 1.3f;
constexpr float kPopSeconds = 0.3f;

}  // namespace

FollowDrawing* FollowDrawing::createScene(std::string name) {
    auto* layer = new FollowDrawing();
    // The name has to be set before init(), which builds the picture, progress and checkpoint
    // paths from it.
    layer->pictureName_ = std::move(name);
    return engine::finishCreate(layer, layer->init());
}

FollowDrawing::~FollowDrawing() = default;

engine::Node* FollowDrawing::child(engine::Node* parent, const char* name) const {
    engine::Node* found = parent ? parent->getChildByName(name) : nullptr;
    if (!found) DL_LOGW(kTag, "%s lacks \"%s\"", kSceneFile, name);
    return found;
}

// A null node or one that is no sprite is passed over silently, so callers can hand in the result
// of a name lookup unchecked.
void FollowDrawing::showImage(engine::Node* node, const std::string& path) const {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return;
    if (!sprite->setTexture(path)) DL_LOGW(kTag, "no image %s", path.c_str());
}

bool FollowDrawing::init() {
    if (!Layer::init()) return false;
    engine::Context& services = engine::context();
    category_ = services.settings ? services.settings->getString("type_") : std::string();
    fingerRadius_ = corner::fingerRadius();

    engine::listenToTouches(this, true, engine::touchHandlersOf(this));

    sceneRoot_ = engine::loadSceneNode(kSceneFile);
    if (!sceneRoot_) {
        DL_LOGW(kTag, "no scene file %s: the trace shows no guide", kSceneFile);
        // An empty root stands in for the scene, so the pen and the checkpoints still have a
        // parent and drawing goes on without a guide.
        sceneRoot_ = engine::Node::create();
    }
    addChild(sceneRoot_);

    // The guide: group picture i in light blue; the last one's position is the picture's.
    guide_ = child(sceneRoot_, "drawPngSprite_GB");
    // Used when the scene has no guide nodes. The clipped pieces, the finished pieces and the
    // checkpoints all take picturePosition_, which keeps them aligned with each other.
    picturePosition_ = canvasPoint(lessonformat::kTracePicturePosition);
    for (int i = 1; i <= kMaxGroups; ++i) {
        engine::Node* g = guide_ ? guide_->getChildByName(std::to_string(i)) : nullptr;
        if (!g) continue;
        showImage(g, lessonformat::piece(category_, pictureName_, i));
        g->setColor(kGuideBlue);
        picturePosition_ = g->position();
    }

    pen_ = child(sceneRoot_, "Pen");
    if (!pen_) {
        // The touch handlers use pen_ without a null check, so a bare node replaces a missing pen.
        pen_ = engine::Node::create();
        sceneRoot_->addChild(pen_);
    }
    pen_->setGlobalZOrder(kPenGlobalZ);

    process_ = child(sceneRoot_, "process");
    processBackground_ = child(sceneRoot_, "process_GB");
    for (int i = 1; i <= kMaxGroups; ++i) {
        const std::string path = lessonformat::progressImage(category_, pictureName_, i);
        if (process_) showImage(process_->getChildByName(std::to_string(i)), path);
        if (processBackground_) showImage(processBackground_->getChildByName(std::to_string(i)), path);
    }

    drawNode_ = engine::DrawNode::create(kStencilLineWidth);
    clipper_ = LessonPicture::makeStencilClipper(drawNode_);
    if (engine::Sprite* first = LessonPicture::loadPiece(category_, pictureName_, currentGroup_ + 1, kTag)) {
        first->setPosition(picturePosition_);
        clipper_->addChild(first);
    }
    addChild(clipper_);

    const std::string checkpointPath = lessonformat::checkpointFile(category_, pictureName_);
    tools_ = engine::loadSceneNode(checkpointPath);
    if (tools_) {
        tools_->setPosition(picturePosition_);
        tools_->setName("Tools");
        // The checkpoints are there only to be measured. Hiding them does not affect their world
        // positions, which is all the hit test reads.
        tools_->setOpacity(0);
        tools_->setVisible(false);
        sceneRoot_->addChild(tools_);
        const int groups = static_cast<int>(tools_->childCount());
        // Each child of the checkpoint root is one group, and that group's children are its
        // checkpoints.
        groupCount_ = std::min(groups, kMaxGroups);
        if (groups > kMaxGroups)
            DL_LOGW(kTag, "%s has %d groups: only the first %d are traced", checkpointPath.c_str(), groups,
                    kMaxGroups);
    } else {
        DL_LOGW(kTag, "no checkpoint file %s: the trace cannot complete", checkpointPath.c_str());
    }

    // Must come after the checkpoints are loaded: with tools_ set and groupCount_ not yet known,
    // this call would take the trace for finished and open the colouring board.
    showProcess();
    return true;
}

bool FollowDrawing::onTouchBegan(const engine::Touch& touch) {
    // Remembers how many checkpoints were gone when the touch began; -1 marks a touch that is not
    // to be counted as hit or missed, because the layer is away from x = 0 or the trace is
    // complete.
    removedAtTouchStart_ = positionX() == 0.0f && !isComplete() ? removedCheckpoints_ : -1;
    if (positionX() == 0.0f && currentGroup_ < kMaxGroups) {
        const engine::Vec2 at = touch.location();
        drawNode_->drawSegment(at - touch.delta(), at, fingerRadius_, kStencilInk);
        // The pen is moved before the collision test, which reads its position rather than the
        // touch.
        pen_->setPosition(at);
        detectionCollision();
    }
    return true;  // claimed, whatever the layer's place
}

void FollowDrawing::onTouchMoved(const engine::Touch& touch) {
    if (positionX() != 0.0f) return;
    pen_->setPosition(touch.location());
    if (currentGroup_ < kMaxGroups) {
        const engine::Vec2 at = pen_->position();
        // Starting from the previous touch point keeps the trail unbroken when the finger is fast:
        // a touch at (300, 200) with a delta of (10, 0) draws from (290, 200) to (300, 200).
        drawNode_->drawSegment(at - touch.delta(), at, fingerRadius_, kStencilInk);
        detectionCollision();
    }
}

void FollowDrawing::onTouchEnded(const engine::Touch&) {
    if (removedAtTouchStart_ < 0) return;
    // A touch that removed nothing adds one to the misses, and one that removed something resets
    // them: starting and ending at 5 is a miss, starting at 5 and ending at 7 is not.
    missedTouches_ = removedCheckpoints_ == removedAtTouchStart_ ? missedTouches_ + 1 : 0;
    removedAtTouchStart_ = -1;
}

// Returns the current group's remaining checkpoints as a copy of the pointers, so the caller can
// detach nodes while it walks the result. Empty without a checkpoint file and once all groups are
// done.
std::vector<engine::Node*> FollowDrawing::getCollision() const {
    if (!tools_ || currentGroup_ >= groupCount_) return {};
    return tools_->children()[static_cast<std::size_t>(currentGroup_)]->children();
}

void FollowDrawing::detectionCollision() {
    std::vector<engine::Node*> checkpoints = getCollision();
    const engine::Vec2 p = pen_->position();
    for (std::size_t i = 0; i < checkpoints.size();) {
        // The pen's own position is compared with world coordinates, which holds only while the
        // pen's parent is neither moved nor scaled.
        const engine::Vec2 w = checkpoints[i]->convertToWorldSpace({0.0f, 0.0f});
        const bool hit = p.x >= w.x - kHitHalfSide && p.x <= w.x + kHitHalfSide && p.y >= w.y - kHitHalfSide &&
                         p.y <= w.y + kHitHalfSide;
        if (hit) {
            checkpoints[i]->removeFromParent();
            ++removedCheckpoints_;
            missedTouches_ = 0;
            // The index stays put after a removal because the next checkpoint slides into its
            // place: with A, B, C and A hit, B becomes item 0 and is tested next.
            checkpoints.erase(checkpoints.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!checkpoints.empty() || !tools_) return;
    if (currentGroup_ < groupCount_) {
        // Counted up first, since the calls below read the new value. Finishing the first group
        // makes it 1: group 1 is celebrated, guide 2 appears, piece 1 is fixed in place and piece
        // 2 goes into the clipper.
        ++currentGroup_;
        celebrateGroup(currentGroup_);
        showProcess();
        createClipper();
    } else {
        showProcess();
    }
}

void FollowDrawing::celebrateGroup(int group) {
    // Groups beyond the number of chimes repeat the last chime, which keeps the array index in
    // range.
    const int step = std::clamp(group, 1, lessonformat::kGroupChimes);
    feedback::playEffectOnce(lessonformat::kGroupChimeSounds[step - 1]);
    engine::Node* mark = processBackground_ ? processBackground_->getChildByName(std::to_string(group)) : nullptr;
    if (!mark) return;
    const float scale = mark->scaleX();
    mark->stopAllActions();
    mark->setOpacity(255);
    // The mark returns to the scale it had: from 1.0 it grows to 1.3 in 0.12 seconds and shrinks
    // back in 0.18.
    mark->runAction(engine::InSequence::create(engine::ScaleToFactor::create(kPopSeconds * 0.4f, scale * kPopScale),
                                               engine::ScaleToFactor::create(kPopSeconds * 0.6f, scale)));
}

void FollowDrawing::showProcess() {
    const std::vector<engine::Node*> marks = process_ ? process_->children() : std::vector<engine::Node*>();
    for (engine::Node* mark : marks) {
        // The blink is stopped before hiding, otherwise it could make the mark visible again.
        mark->stopAllActions();
        mark->setVisible(false);
    }
    // Without a checkpoint file nothing is measured: group 1 stays up for drawing.
    if (!tools_ || currentGroup_ < groupCount_) {
        if (guide_) {
            for (int i = 1; i <= kMaxGroups; ++i)
                if (engine::Node* g = guide_->getChildByName(std::to_string(i))) g->setVisible(false);
            if (engine::Node* g = guide_->getChildByName(std::to_string(currentGroup_ + 1))) g->setVisible(true);
        }
        // Marks are taken by their order under the process node, not by name, so that order has to
        // follow the groups. A group without a mark is simply not shown blinking.
        if (static_cast<std::size_t>(currentGroup_) < marks.size()) {
            engine::Node* mark = marks[static_cast<std::size_t>(currentGroup_)];
            showImage(mark, lessonformat::progressImage(category_, pictureName_, currentGroup_ + 1));
            mark->runAction(engine::RepeatEndlessly::create(engine::BlinkVisibility::create(kBlinkSeconds, 1)));
            mark->setVisible(true);
        }
        return;
    }
    openColouringBoard();
}

void FollowDrawing::createClipper() {
    // The old trail must go before the next piece is clipped, or it would uncover parts of that
    // piece at once.
    drawNode_->clear();
    clipper_->removeAllChildren();
    // The finished group stays drawn for the life of the layer.
    if (engine::Sprite* done = LessonPicture::loadPiece(category_, pictureName_, currentGroup_, kTag)) {
        done->setPosition(picturePosition_);
        addChild(done);
        fixed_.push_back(done);
    }
    if (currentGroup_ < groupCount_) {
        if (engine::Sprite* next = LessonPicture::loadPiece(category_, pictureName_, currentGroup_ + 1, kTag)) {
            next->setPosition(picturePosition_);
            clipper_->addChild(next);
        }
    }
}

void FollowDrawing::openColouringBoard() {
    // Further touches on a finished trace lead here again through detectionCollision(); the flag
    // lets the praise and the handover happen once, even if the board then fails to open.
    if (handedOver_) return;
    handedOver_ = true;
    DL_LOGI(kTag, "picture \"%s\" traced", pictureName_.c_str());
    Speaker::praise();
    if (onComplete_) {
        // A callback takes the place of the colouring board. It must not destroy the layer on the
        // spot, because detectionCollision() still calls createClipper() after this returns.
        onComplete_(pictureName_);
        return;
    }
    engine::Stage* stage = engine::context().stage;
    engine::Scene* board = stage ? navigation::colouringScene(pictureName_, true) : nullptr;
    if (!board) {
        DL_LOGW(kTag, "the colouring board of \"%s\" could not be opened: the trace stays", pictureName_.c_str());
        return;
    }
    stage->replaceScene(board);  // takes effect at the next frame
}
