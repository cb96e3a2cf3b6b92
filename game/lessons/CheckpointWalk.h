// CheckpointWalk: the driver of the demonstration for pictures without stroke data.
//
// The pen moves in straight lines from checkpoint to checkpoint of the picture's
// checkpoint file at 150 points per second, group after group, one piece per group;
// checkpoints named "c" end a pen lift (the pen jumps there without drawing). The line
// radius is the lesson format's walk width for the piece plus 1.7. After the last
// group's last checkpoint `onFinish` runs. Every pending step is an action on the pen.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class LessonPicture;

class CheckpointWalk {
public:
    // Until a table entry applies (a category without entries), the pen draws 7 wide.
    static constexpr float kDefaultPenWidth = 7.0f;

    // `checkpoints` is the loaded checkpoint file (null: the walk does nothing); the pen
    // sits in `penHolder`. All must outlive the walk's pen actions.
    CheckpointWalk(engine::Node* checkpoints, engine::Node* penHolder, engine::Sprite* pen, LessonPicture& picture,
                   std::function<void()> onFinish);

    // Places the pen on the first checkpoint, starts piece 1 and the first move. Logs
    // and does nothing when the first group has no checkpoints.
    void begin(const char* sourcePath);

    // One pen move further along the checkpoints; a group's end starts the next piece,
    // the last group's end the finish.
    void start_DataEmptyMove();
    // Starts the next piece.
    void test();
    // penWidth for the category, picture and current piece, where the table has an entry.
    void setDrawSize();

    float penWidth() const { return penWidth_; }
    int pointIndex() const { return pointIndex_; }

private:
    // The checkpoint's origin in the pen's holder coordinates.
    engine::Vec2 penPlaceOf(engine::Node* checkpoint) const;

    engine::Node* checkpoints_;
    engine::Node* penHolder_;
    engine::Sprite* pen_;
    LessonPicture& picture_;
    std::function<void()> onFinish_;
    int pointIndex_ = 0;
    float penWidth_ = kDefaultPenWidth;
};
