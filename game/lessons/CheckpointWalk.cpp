/*
 * Drives the pen through the checkpoint groups as a chain of actions. begin() places the pen and
 * starts piece 1; start_DataEmptyMove() then queues one move whose closing callback calls it
 * again, so one step is pending at a time. The picture's piece count selects the group by name,
 * and pointIndex_ is the checkpoint reached within it. test() has to run before the walk enters a
 * group, since it starts the piece and sets the line width for it.
 */
#include "game/lessons/CheckpointWalk.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/lessons/LessonPicture.h"
#include "game/lessons/MyMovePoints.h"
#include "lesson-format/PenWidths.h"

namespace {

constexpr const char* kTag = "demo";
constexpr double kPenSpeed = 150.0;   // points per second
const engine::Color4F kStencilGreen{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

CheckpointWalk::CheckpointWalk(engine::Node* checkpoints, engine::Node* penHolder, engine::Sprite* pen,
                               LessonPicture& picture, std::function<void()> onFinish)
    : checkpoints_(checkpoints), penHolder_(penHolder), pen_(pen), picture_(picture), onFinish_(std::move(onFinish)) {}

void CheckpointWalk::begin(const char* sourcePath) {
    if (!checkpoints_) return;
    const auto& groups = checkpoints_->children();
    if (groups.empty() || groups.front()->children().empty()) {
        DL_LOGW(kTag, "%s: the first group has no checkpoints", sourcePath);
        return;
    }
    // Placed directly, so nothing is drawn on the way to the first checkpoint.
    pen_->setPosition(penPlaceOf(groups.front()->children().front()));
    test();
    start_DataEmptyMove();
}

engine::Vec2 CheckpointWalk::penPlaceOf(engine::Node* checkpoint) const {
    // The pen's holder and the checkpoint file share the layer; going through world
    // coordinates keeps them in step wherever the layer is.
    return penHolder_->convertToNodeSpace(checkpoint->convertToWorldSpace({0.0f, 0.0f}));
}

void CheckpointWalk::test() {
    picture_.addPiece();
    setDrawSize();
}

// Without a table entry the width stays as it was: the default, or that of an earlier piece.
void CheckpointWalk::setDrawSize() {
    const std::string& name = picture_.name();
    if (const auto width = lessonformat::tablePenWidth(lessonformat::categoryDigit(picture_.category()),
                                                       lessonformat::leadingInteger(name), picture_.pieceCount()))
        penWidth_ = static_cast<float>(*width);
}

void CheckpointWalk::start_DataEmptyMove() {
    if (!checkpoints_) return;
    engine::Node* group = checkpoints_->getChildByName(std::to_string(picture_.pieceCount()));
    // No group carries the piece's number: the chain ends here and onFinish_ is not called.
    if (!group) return;
    const auto& points = group->children();
    const int count = static_cast<int>(points.size());

    if (pointIndex_ + 1 < count) {
        engine::Node* current = points[static_cast<std::size_t>(pointIndex_)];
        engine::Node* next = points[static_cast<std::size_t>(pointIndex_ + 1)];
        ++pointIndex_;
        const engine::Vec2 target = penPlaceOf(next);
        if (next->name() == "c") {
            pen_->setPosition(target);  // a pen lift: not drawn
            // No action is queued for a lift, so the walk goes on to the next checkpoint within
            // the same call.
            start_DataEmptyMove();
            return;
        }
        // Measured between the checkpoints' own positions, while the target is in the holder's
        // coordinates. 300 points at 150 per second make a move of 2 seconds.
        const double distance = static_cast<double>(next->position().distance(current->position()));
        MyMovePoints* move =
            MyMovePoints::create(static_cast<float>(distance / kPenSpeed), target, picture_.currentDrawNode());
        move->setC_color4f(kStencilGreen);
        move->setS_Size(static_cast<float>(static_cast<double>(penWidth_) + lessonformat::kWalkPenExtra));
        pen_->runAction(engine::InSequence::create(move, engine::RunCallback::create([this] { start_DataEmptyMove(); })));
        return;
    }

    // The group's last checkpoint (or a group without any): on to the next group.
    const int groupCount = static_cast<int>(checkpoints_->childCount());
    // With three groups, the end of group 2 resets the index, starts piece 3 and puts the pen on
    // that group's first checkpoint without drawing; the end of group 3 finishes the walk.
    if (picture_.pieceCount() < groupCount) {
        pointIndex_ = 0;
        test();
        if (engine::Node* nextGroup = checkpoints_->getChildByName(std::to_string(picture_.pieceCount()));
            nextGroup && !nextGroup->children().empty())
            pen_->setPosition(penPlaceOf(nextGroup->children().front()));
        start_DataEmptyMove();
    } else {
        onFinish_();
    }
}
