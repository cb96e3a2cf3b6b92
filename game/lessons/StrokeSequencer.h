// StrokeSequencer: the driver of the demonstration in stroke-data mode.
//
// Stroke records of the picture's DataManager become pen actions, one per unit of a
// stroke (an oval, an arc, a straight segment, a whole spline), each followed by a
// callback into the same operation, which starts the next unit or, with none left,
// fetches the next stroke. A group's end starts the next piece of the picture; after
// the fourth piece, or when the file has no more groups, `onFinish` runs. Every pending
// step is an action on the pen, so pausing the pen pauses the sequence.
#pragma once

#include <functional>

#include "game/lessons/Date.h"

namespace engine {
class Sprite;
}

class DataManager;
class LessonPicture;

class StrokeSequencer {
public:
    // All three must outlive the sequencer's pen actions (the demonstration layer owns them).
    StrokeSequencer(DataManager& source, engine::Sprite* pen, LessonPicture& picture, std::function<void()> onFinish);

    // Fetches the next stroke (starting the next piece, or the finish, at a group's end)
    // and starts it.
    void start_move();
    // Starts the current stroke by its type: 1 ovals, 2 straight segments, 3 spline,
    // 4 arcs. Any other type starts nothing and the demonstration stays where it is.
    void switch_move();
    void move_Yuan();
    void move_bian();
    void move_xiang();
    void move_IncompleteRound();

    const Date& currentStroke() const { return currentStroke_; }

private:
    DataManager& source_;
    engine::Sprite* pen_;
    LessonPicture& picture_;
    std::function<void()> onFinish_;
    Date currentStroke_;
};
