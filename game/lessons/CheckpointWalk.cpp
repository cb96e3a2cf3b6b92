// The checkpoint walk of the demonstration (pictures without stroke data): the pen
// moves in straight lines from checkpoint to checkpoint at a constant speed, group after
// group, one piece per group; checkpoints named "c" end a pen lift.
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "game/lessons/MyMovePoints.h"
#include "game/lessons/PenWidthTable.h"
#include "game/lessons/PresentationModeGame.h"

namespace {

constexpr const char* kTag = "demo";
constexpr double kPenSpeed = 150.0;   // points per second
constexpr double kPenExtra = 1.7;     // the walking pen is this much wider than the table says
const engine::Color4F kStencilGreen{0.0f, 1.0f, 0.0f, 1.0f};

}  // namespace

void PresentationModeGame::test() {
    ++pieceCount_;
    setDrawSize();

    engine::ClippingNode* clipper = engine::ClippingNode::create();
    clipper->setInverted(false);
    clipper->setAlphaThreshold(1.0f);
    clipper->setName("clipper");
    clipper->setPosition(0.0f, 0.0f);
    engine::Node* stencil = engine::Node::create();
    engine::DrawNode* draw = engine::DrawNode::create(2.0f);
    stencil->addChild(draw);
    clipper->setStencil(stencil);
    drawNodes_.emplace_back(draw);

    const std::string path = "res/DrawDemo/" + category_ + "/" + pictureName_ + "/" + std::to_string(pieceCount_) + ".png";
    if (engine::Sprite* piece = engine::Sprite::create(path)) {
        piece->setColor(engine::Color3B{0, 0, 0});
        piece->setPosition(kPictureCentreX, kPictureCentreY);
        clipper->addChild(piece);
    } else {
        DL_LOGW(kTag, "no piece image %s: the pen draws this piece unseen", path.c_str());
    }
    addChild(clipper);
    clippers_.emplace_back(clipper);
}

void PresentationModeGame::setDrawSize() {
    const int categoryDigit = category_.empty() ? 0 : leadingInteger(category_.substr(category_.size() - 1));
    if (const auto width = walkPenWidthEntry(categoryDigit, leadingInteger(pictureName_), pieceCount_))
        penWidth_ = *width;
}

void PresentationModeGame::start_DataEmptyMove() {
    if (!checkpointNode_) return;
    engine::Node* group = checkpointNode_->getChildByName(std::to_string(pieceCount_));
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
            start_DataEmptyMove();
            return;
        }
        const double distance = static_cast<double>(next->position().distance(current->position()));
        MyMovePoints* move =
            MyMovePoints::create(static_cast<float>(distance / kPenSpeed), target, currentDrawNode());
        move->setC_color4f(kStencilGreen);
        move->setS_Size(static_cast<float>(static_cast<double>(penWidth_) + kPenExtra));
        pen_->runAction(engine::InSequence::create(move, engine::RunCallback::create([this] { start_DataEmptyMove(); })));
        return;
    }

    // The group's last checkpoint (or a group without any): on to the next group.
    const int groupCount = static_cast<int>(checkpointNode_->childCount());
    if (pieceCount_ < groupCount) {
        pointIndex_ = 0;
        test();
        if (engine::Node* nextGroup = checkpointNode_->getChildByName(std::to_string(pieceCount_));
            nextGroup && !nextGroup->children().empty())
            pen_->setPosition(penPlaceOf(nextGroup->children().front()));
        start_DataEmptyMove();
    } else {
        showFinish();
    }
}
