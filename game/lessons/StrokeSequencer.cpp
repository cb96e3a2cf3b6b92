#include "game/lessons/StrokeSequencer.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/lessons/DataManager.h"
#include "game/lessons/LessonPicture.h"
#include "game/lessons/MoveOvalBy.h"
#include "game/lessons/MyCardinalSplineTo.h"
#include "game/lessons/MyMovePoints.h"

namespace {

constexpr const char* kTag = "demo";
// The room a spline's control-point list is made with; it grows beyond if needed.
constexpr std::size_t kSplineRoom = 35;
// The last piece the demonstration plays; groups after it are never shown.
constexpr int kLastPiece = 4;

}  // namespace

StrokeSequencer::StrokeSequencer(DataManager& source, engine::Sprite* pen, LessonPicture& picture,
                                 std::function<void()> onFinish)
    : source_(source), pen_(pen), picture_(picture), onFinish_(std::move(onFinish)) {}

void StrokeSequencer::start_move() {
    currentStroke_ = source_.getDate();
    // A group's end starts the next piece; an empty group ends at once and so moves on
    // to the one after it. After the fourth piece, or when the file has no more groups,
    // the picture is finished.
    while (currentStroke_.type == Date::kEndOfGroup) {
        if (picture_.pieceCount() >= kLastPiece || source_.groups.empty()) {
            onFinish_();
            break;
        }
        pen_->stopAllActions();
        pen_->setScale(1.0f);
        pen_->setRotation(0.0f);
        picture_.addPiece();
        currentStroke_ = source_.getDate();
    }
    switch_move();
}

void StrokeSequencer::switch_move() {
    switch (currentStroke_.type) {
    case Date::kCircle:
        move_Yuan();
        break;
    case Date::kPolyline:
        pen_->setPosition(currentStroke_.startPoint);
        // The first point stands for the start point, which the pen is already on.
        if (!currentStroke_.points.empty()) currentStroke_.points.erase(currentStroke_.points.begin());
        move_bian();
        break;
    case Date::kSpline:
        pen_->setPosition(currentStroke_.startPoint);
        move_xiang();
        break;
    case Date::kArc:
        move_IncompleteRound();
        break;
    case Date::kEndOfGroup:
        break;  // after the finish
    default:
        DL_LOGW(kTag, "stroke %s has the unknown type %d: the demonstration stops here",
                currentStroke_.name.c_str(), static_cast<int>(currentStroke_.type));
        break;
    }
}

namespace {

// The configuration of one oval unit: the point's x and y are the semi-axes.
OvalConfig ovalOf(const Date& stroke) {
    OvalConfig config;
    config.centre = stroke.startPoint;
    config.radiusX = stroke.points.front().x;
    config.radiusY = stroke.points.front().y;
    config.direction = true;
    return config;
}

}  // namespace

void StrokeSequencer::move_Yuan() {
    if (currentStroke_.points.empty()) {
        start_move();
        return;
    }
    pen_->stopAllActions();
    MoveOvalBy* turn = MoveOvalBy::create(currentStroke_.time, ovalOf(currentStroke_));
    turn->setS_Size(currentStroke_.size);
    turn->setC_color4f(currentStroke_.colour);
    turn->setDraw(picture_.currentDrawNode());
    turn->angleConversion(currentStroke_.angle);
    pen_->runAction(engine::InSequence::create(turn, engine::RunCallback::create([this] { move_Yuan(); })));
    currentStroke_.points.erase(currentStroke_.points.begin());
}

void StrokeSequencer::move_IncompleteRound() {
    if (currentStroke_.points.empty()) {
        start_move();
        return;
    }
    pen_->stopAllActions();
    const float turnTime = currentStroke_.time;
    const float cutOff = currentStroke_.endTime;
    MoveOvalBy* turn = MoveOvalBy::create(turnTime, ovalOf(currentStroke_));
    turn->setS_Size(currentStroke_.size);
    turn->setC_color4f(currentStroke_.colour);
    turn->setDraw(picture_.currentDrawNode());
    turn->angleConversion(currentStroke_.angle);
    pen_->runAction(
        engine::InSequence::create(turn, engine::RunCallback::create([this] { move_IncompleteRound(); })));
    // The arc is the turn cut off after endTime. An endTime that is not below the turn's
    // time leaves the whole turn, whose own callback moves on; no cut-off is set then, so
    // none can fire after the unit (or the picture) is over.
    if (cutOff < turnTime) {
        pen_->runAction(engine::InSequence::create(engine::Wait::create(cutOff), engine::RunCallback::create([this] {
            pen_->stopAllActions();
            move_IncompleteRound();
        })));
    }
    currentStroke_.points.erase(currentStroke_.points.begin());
}

void StrokeSequencer::move_bian() {
    if (currentStroke_.points.empty()) {
        start_move();
        return;
    }
    pen_->stopAllActions();
    MyMovePoints* move = MyMovePoints::create(currentStroke_.time, currentStroke_.points.front(), picture_.currentDrawNode());
    move->setC_color4f(currentStroke_.colour);
    move->setS_Size(currentStroke_.size);
    pen_->runAction(engine::InSequence::create(move, engine::RunCallback::create([this] { move_bian(); })));
    currentStroke_.points.erase(currentStroke_.points.begin());
}

void StrokeSequencer::move_xiang() {
    if (currentStroke_.points.empty()) {
        start_move();
        return;
    }
    pen_->stopAllActions();
    std::vector<engine::Vec2> controlPoints;
    controlPoints.reserve(kSplineRoom);
    controlPoints.insert(controlPoints.end(), currentStroke_.points.begin(), currentStroke_.points.end());
    currentStroke_.points.clear();
    // A curve needs two points; a single one draws nothing and the next stroke starts.
    if (controlPoints.size() < 2) {
        DL_LOGW(kTag, "spline stroke %s has a single point: skipped", currentStroke_.name.c_str());
        start_move();
        return;
    }
    MyCardinalSplineTo* spline = MyCardinalSplineTo::create(currentStroke_.time, std::move(controlPoints), 0.0f);
    spline->setS_Size(currentStroke_.size);
    spline->setC_color4f(currentStroke_.colour);
    spline->setDraw(picture_.currentDrawNode());
    pen_->runAction(engine::InSequence::create(spline, engine::RunCallback::create([this] { move_xiang(); })));
}
