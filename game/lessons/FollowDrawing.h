// FollowDrawing: the trace-along layer of a lesson picture.
//
// The child draws over a light-blue guide of the current group with a finger. Every
// touch step paints a 40-point-wide line into an invisible stencil; a clipping node shows
// the current group's picture in black wherever the stencil has been painted. Invisible
// checkpoints of the picture's checkpoint file (the scene-root child "Tools", one child
// per group) lie along the strokes: a checkpoint goes when the pen is within its 50 x 50
// hit square. When a group's checkpoints are gone its black picture is fixed on the layer
// and the next group starts; after the last group the colouring board opens for the same
// picture, opened from the trace.
//
// The layer is what the lesson screen embeds (createScene returns the layer, not a scene).
// It draws and tests only while its x is exactly 0; elsewhere touches are still claimed
// but do nothing. At most four groups are traced (the guide and the progress marks have
// four places); a file with more is traced over its first four, with one warning.
//
// Resources (paths from the category stored under "type_" and the picture name, through
// the lesson format): group pictures = the demonstration's pieces, the progress images,
// the checkpoint file, and "res/FollowDrawingLayer.csb" with "Pen", "drawPngSprite_GB",
// "process" and "process_GB". A missing one is logged (tag "trace") and its part skipped;
// without a checkpoint file the child can still draw but the trace never completes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class ClippingNode;
class DrawNode;
class Scene;
class Touch;
}  // namespace engine

class FollowDrawing : public engine::Layer {
public:
    // The guide and the progress marks have this many places.
    static constexpr int kMaxGroups = 4;
    // The finger's line: radius 20, 40 points wide; with the corner's wide tracing help
    // (game/settings/CornerSettings.h) radius 30, 60 points wide, read when the trace is built.
    static constexpr float kFingerRadius = 20.0f;
    float fingerRadius() const { return fingerRadius_; }
    // Half the side of a checkpoint's hit square.
    static constexpr float kHitHalfSide = 25.0f;

    // Builds the trace of `name` in the category stored under "type_". Returns the
    // autoreleased layer (the caller adds it to its own layer), or null when the base
    // layer does not initialise.
    static FollowDrawing* createScene(std::string name);
    ~FollowDrawing() override;

    bool init() override;
    std::string_view typeName() const override { return "FollowDrawing"; }

    // Claims every touch; draws, moves the pen and tests checkpoints only at x == 0.
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);

    // After the current group has been advanced: fixes the finished group's picture on
    // the layer and loads the next group's picture into the clipper.
    void createClipper();
    // Shows the guide and the blinking progress mark of the current group, or, with
    // every group done, hides the marks and hands over to the colouring board.
    void showProcess();
    // The stencil draw node the finger paints into.
    engine::DrawNode* getDrawNode() const { return drawNode_; }
    // A copy of the current group's checkpoints in child order; empty once every group
    // is done.
    std::vector<engine::Node*> getCollision() const;
    // Removes every checkpoint of the current group whose hit square holds the pen, and
    // moves on to the next group when none is left.
    void detectionCollision();
    // The finish moment of group `group` (from 1): a chime one step higher per group,
    // and its progress mark in the row behind the blinking one pops and stays bright.
    void celebrateGroup(int group);

    // ---- for the lesson screen, tests and reviews ----
    // Opens the colouring board when the trace is complete. The default builds it for
    // the picture, opened from the trace, and replaces the running scene with it.
    using Completion = std::function<void(const std::string& pictureName)>;
    void setOnComplete(Completion completion) { onComplete_ = std::move(completion); }
    int currentGroup() const { return currentGroup_; }
    // The groups that are traced: those of the checkpoint file, at most four.
    int groupCount() const { return groupCount_; }
    bool isComplete() const { return tools_ && currentGroup_ >= groupCount_; }
    engine::ClippingNode* clipper() const { return clipper_; }
    engine::Node* pen() const { return pen_; }
    engine::Node* tools() const { return tools_; }
    engine::Vec2 picturePosition() const { return picturePosition_; }
    // The scene file's guide holder ("drawPngSprite_GB"); null when the file lacks it.
    engine::Node* guide() const { return guide_; }
    const std::string& pictureName() const { return pictureName_; }
    const std::string& category() const { return category_; }
    // Fixed pictures of finished groups, in group order.
    const std::vector<engine::Node*>& fixedPictures() const { return fixed_; }
    // Touches in a row, each from down to up while the layer was active, that removed no
    // checkpoint; a touch that removes one starts the count again.
    int missedTouchesInARow() const { return missedTouches_; }

protected:
    FollowDrawing() = default;

private:
    // The finger's step: a segment into the stencil, then the checkpoint test.
    void paint(engine::Vec2 from, engine::Vec2 to);
    engine::Node* child(engine::Node* parent, const char* name) const;
    // Sets a picture node's image; logs when the node or image is missing.
    void showImage(engine::Node* node, const std::string& path) const;
    void openColouringBoard();

    engine::DrawNode* drawNode_ = nullptr;
    engine::ClippingNode* clipper_ = nullptr;
    engine::Vec2 picturePosition_;
    engine::Node* pen_ = nullptr;
    engine::Node* sceneRoot_ = nullptr;
    int currentGroup_ = 0;
    engine::Node* process_ = nullptr;
    engine::Node* processBackground_ = nullptr;
    engine::Node* guide_ = nullptr;
    std::string pictureName_;
    std::string category_;

    engine::Node* tools_ = nullptr;
    int groupCount_ = 0;
    std::vector<engine::Node*> fixed_;
    Completion onComplete_;
    bool handedOver_ = false;
    float fingerRadius_ = kFingerRadius;
    // Checkpoints removed so far, and that count when the touch under way began (-1: no
    // touch counts, as it began with the layer away).
    long removedCheckpoints_ = 0;
    long removedAtTouchStart_ = -1;
    int missedTouches_ = 0;
};
