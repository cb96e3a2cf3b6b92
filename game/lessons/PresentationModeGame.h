// PresentationModeGame: the demonstration of one lesson picture.
//
// A pen sprite travels over the canvas stroke after stroke; each piece of the picture is
// a black-tinted image inside a clipping node whose stencil is a draw node, and the pen's
// drawing moves (MyMovePoints, MyCardinalSplineTo, MoveOvalBy) draw into the current
// piece's draw node, so the picture shows exactly where the pen has passed. When the last
// piece is done the finished line drawing replaces the pieces, the pen rocks and "Next"
// pulses; "Next" then shows the final picture. Until the finish "Next" is shown faded
// (kNextWaitingOpacity), as a press then changes nothing.
//
// The drawn picture (pieces, stencils, the finish) is a LessonPicture. Two drivers,
// chosen once when the layer is built:
// - stroke-data mode, when the picture's stroke-data file (DataManager) has strokes: the
//   StrokeSequencer (start_move and the move_* operations) plays groups 1 to 4, one piece
//   each;
// - scene-file mode otherwise: the CheckpointWalk takes the pen along the checkpoints of
//   the picture's checkpoint file at 150 points per second (start_DataEmptyMove), one
//   piece per group, with the line width of the lesson format's table (setDrawSize).
// The drivers' operations are also members of the layer, forwarding to the driver.
//
// The layer is what the lesson screen embeds (createScene returns the layer, not a scene);
// it starts demonstrating as soon as it is built and runs while it is in a running scene.
// drawPenPause/drawPenResume freeze and continue everything the pen does. Every pending
// step of the demonstration is an action on the pen, so it ends with the layer.
//
// Resources (paths from the category stored under "type_" and the picture name): the
// pieces, the line drawing, the final picture, the checkpoint file, the pen
// "res/DrawDemo/05.png" and "res/DemoGamesLayer.csb" with "Show" and "Next". A missing
// one is logged (tag "demo") and its part is skipped: a missing piece shows nothing while
// the pen still draws; a missing line drawing leaves the pieces shown at the finish.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"
#include "game/lessons/Date.h"
#include "game/lessons/LessonPicture.h"
#include "lesson-format/Placements.h"

namespace engine {
class Button;
class ClippingNode;
class DrawNode;
class Sprite;
class Touch;
}  // namespace engine

class CheckpointWalk;
class DataManager;
class StrokeSequencer;

class PresentationModeGame : public engine::Layer {
public:
    // "Next"'s opacity (0..255) until the finish.
    static constexpr std::uint8_t kNextWaitingOpacity = 110;

    // Builds the demonstration of `name` in the category stored under "type_" and starts
    // it. Returns the autoreleased layer (the caller adds it to its own layer), or null
    // when the base layer does not initialise.
    static PresentationModeGame* createScene(std::string name);
    ~PresentationModeGame() override;

    bool init() override;
    std::string_view typeName() const override { return "PresentationModeGame"; }

    // The layer's own touch listener (it claims touches and ignores them).
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);

    // Freezes the pen and everything it does (the stroke, a pending arc cut-off, the
    // rocking after the finish); resume goes on from where it stood.
    void drawPenPause();
    void drawPenResume();

    // Starts the next piece in stroke-data mode.
    void createDrawNode();
    // The "Next" button: on "ended", stops its pulse and, after the finish, shows the
    // final picture instead of the line drawing.
    void btnEvent(engine::Ref* sender, engine::TouchEventType type);

    // ---- stroke sequencer (stroke-data mode) ----
    // Fetches the next stroke (starting the next piece, or the finish, at a group's end)
    // and starts it.
    void start_move();
    // Starts currentStroke by its type: 1 ovals, 2 straight segments, 3 spline, 4 arcs.
    // Any other type starts nothing and the demonstration stays where it is.
    void switch_move();
    void move_Yuan();
    void move_bian();
    void move_xiang();
    void move_IncompleteRound();

    // ---- checkpoint walk (scene-file mode) ----
    // One pen move further along the checkpoints; a group's end starts the next piece,
    // the last group's end the finish.
    void start_DataEmptyMove();
    // Starts the next piece in scene-file mode.
    void test();
    // penWidth for the category, picture and current piece, where the table has an entry.
    void setDrawSize();

    // ---- for the lesson screen, tests and reviews ----
    engine::Sprite* pen() const { return pen_; }
    const LessonPicture& picture() const { return *picture_; }
    const std::vector<engine::RefPtr<engine::DrawNode>>& drawNodes() const { return picture_->drawNodes(); }
    const std::vector<engine::RefPtr<engine::ClippingNode>>& clippers() const { return picture_->clippers(); }
    int pieceCount() const { return picture_->pieceCount(); }
    float penWidth() const;
    const Date& currentStroke() const;
    bool isFinished() const { return picture_->isFinished(); }
    bool isRevealed() const { return revealed_; }
    bool isSceneFileMode() const { return picture_->style() == LessonPicture::Style::SceneFile; }

    // Where stroke-data pieces and the pen's holder sit, and where scene-file pieces and
    // the checkpoint file are centred.
    static constexpr float kPictureOriginX = static_cast<float>(lessonformat::kPictureOrigin.x);
    static constexpr float kPictureOriginY = static_cast<float>(lessonformat::kPictureOrigin.y);
    static constexpr float kPictureCentreX = static_cast<float>(lessonformat::kPictureCentre.x);
    static constexpr float kPictureCentreY = static_cast<float>(lessonformat::kPictureCentre.y);

protected:
    PresentationModeGame() = default;

private:
    // The end of the last piece: line drawing, rocking pen, pulsing "Next". Runs once.
    void showFinish();
    // The finish moment: glints twinkle over the picture, with a chime.
    void celebrateFinish();
    engine::Sprite* makePen() const;
    void buildStrokeDataMode();
    void buildSceneFileMode();

    engine::Node* checkpointNode_ = nullptr;
    DataManager* strokeSource_ = nullptr;  // owned
    engine::Sprite* pen_ = nullptr;
    std::string category_;
    std::string pictureName_;
    engine::Sprite* showSprite_ = nullptr;
    engine::Button* nextButton_ = nullptr;
    engine::Node* penHolder_ = nullptr;

    std::unique_ptr<LessonPicture> picture_;
    std::unique_ptr<StrokeSequencer> sequencer_;  // stroke-data mode
    std::unique_ptr<CheckpointWalk> walk_;        // scene-file mode
    bool revealed_ = false;
};
