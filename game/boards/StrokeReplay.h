// StrokeReplay: a saved picture drawn again from its strokes (StrokesFile), on a fresh
// board of the kind it was drawn on (shown as a saved picture: no controls, no pen of
// its own), stroke by stroke with the demonstration's pen travelling along each one.
// A replay lasts kShortest seconds for a small drawing up to kLongest for one of
// kLongAt segments or more, whatever its size; its last frame is the saved picture.
//
// The node sits at the picture's origin (a gallery page's); the strokes' points are in
// the picture's points. The board is a child of the node. Main thread only.
#pragma once

#include <cstddef>

#include "engine/scene/Node.h"
#include "game/boards/StrokesFile.h"

namespace engine {
class Sprite;
class StrokeStack;
}  // namespace engine

namespace boards {

class StrokeReplay : public engine::Node {
public:
    static constexpr float kShortest = 5.0f;
    static constexpr float kLongest = 10.0f;
    static constexpr std::size_t kLongAt = 5000;

    // Null (logged, tag "gallery") when the board it names cannot be built.
    static StrokeReplay* create(SavedStrokes saved);
    std::string_view typeName() const override { return "StrokeReplay"; }
    void describe(engine::StateWriter& out) const override;

    static float durationFor(std::size_t segments);
    // Runs by itself each frame once it enters the stage; advance() moves it on by hand.
    void advance(float seconds);
    bool finished() const { return drawn_ >= total_; }
    float duration() const { return duration_; }
    std::size_t segmentsDrawn() const { return drawn_; }
    std::size_t segmentCount() const { return total_; }
    engine::StrokeStack* strokes() const { return strokes_; }
    engine::Sprite* pen() const { return pen_; }

    void onEnter() override;
    void onExit() override;

private:
    StrokeReplay() = default;
    bool build();
    // Draws the next segment of the drawing; the pen to its end.
    void drawNext();

    SavedStrokes saved_;
    engine::Node* board_ = nullptr;
    engine::StrokeStack* strokes_ = nullptr;
    engine::Sprite* pen_ = nullptr;
    float radiusScale_ = 1.0f;
    std::size_t total_ = 0;
    std::size_t drawn_ = 0;
    std::size_t stroke_ = 0;  // the stroke being drawn
    std::size_t point_ = 0;   // its next segment ends at this point
    bool frameOpen_ = false;  // this frame's stroke of the stack is begun
    float elapsed_ = 0.0f;
    float duration_ = kShortest;
};

}  // namespace boards
