// DrawColorGames: the colouring board. The child paints one lesson picture with the
// 20-colour palette; paint shows only inside the picture's colouring area, because the
// strokes are drawn through a clipper whose stencil is the area image, and the
// picture's black outline lies above the paint. Every touch is a stroke (a tap a dot,
// where that dot would show: inside the area and not wholly under the outline). "Return" undoes the newest touch that left paint (after
// "remove", it brings the cleared touches back), "remove" clears every touch, "Save"
// writes the board as the next numbered picture
// (SavedPictures), "Home" goes back to the picture selector: in mode "1" when the board
// was opened from a finished trace, in mode "3" when it was opened from the selector;
// the Back key goes the same way.
//
// The paint bucket ("Fill"): a tap on it chooses it (it shows pressed) and a second
// tap puts the crayon back. While it is chosen, a touch on the picture fills the region
// under it (FillRegions, worked out from the picture's files when the bucket is first
// chosen) in the chosen colour: one stroke of the strokes, a run of cells per segment,
// so Undo, clear and save treat it as a crayon stroke and the crayon paints over it.
//
// Resources, with category = the setting "type_" and name = the picture, by the lesson
// format's paths and placements (lesson-format/): the area image
// "res/FollowDrawing/<category>/<name>.png" by its lower-left corner, the outline
// "res/DrawDemo/<category>/<name>_.png" (else its group pictures
// "res/DrawDemo/<category>/<name>/<i>.png", i = 1..4) centred and scaled like the
// finished line drawing, and "res/DrawColorLayer.csb" with "Home", "Save", "Return",
// "remove", "Pen" and "penNode" (the colour buttons "1".."20"), looked up through the
// kit's logging node lookup. A missing picture is logged (tag "colour") and the board
// still comes up: without an area image paint stays inside the picture's box; without
// an outline nothing lies above the paint. The buttons keep working.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"
#include "game/boards/BoardCore.h"
#include "game/boards/FillRegions.h"

namespace engine {
class Button;
class ClippingNode;
class Ref;
class RenderTarget;
class Scene;
class Sprite;
class StrokeStack;
class StateWriter;
class Touch;
}  // namespace engine

class DrawColorGames : public engine::Layer {
public:
    // A new scene holding the board for picture `name` of the category stored under
    // "type_"; null when the board does not initialise.
    static engine::Scene* createScene(std::string name);
    // The same; `openedFromTrace` decides where "Home" leads (true: the lessons'
    // selector, mode "1").
    static engine::Scene* createScene(std::string name, bool openedFromTrace);
    // The board for picture `name` of `category` as a saved picture shows it, for a
    // replay of its strokes: no touch is listened to, nothing is said, the pen and the
    // controls are hidden. Autoreleased; null when it does not initialise.
    static DrawColorGames* createReplay(std::string category, std::string name);
    ~DrawColorGames() override;

    bool init() override;
    std::string_view typeName() const override { return "DrawColorGames"; }
    // State dumps: "picture" and "openedFromTrace".
    void describe(engine::StateWriter& out) const override;

    // The layer's touch listener: every touch is claimed and starts a stroke.
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);

    // "Home", "Save", "Return", "remove" and "Fill", on "ended", by the sender's name
    // (BoardCore::buttonEvent).
    void btnEvent(engine::Ref* sender, engine::TouchEventType type);

    // The finish moments: a board opened from a finished trace opens with a burst of
    // stars and confetti and a cheer; a save flashes and shows its picture shrinking
    // away (feedback::Celebration).
    void celebrateFinishedTrace();
    void celebrateSave(engine::RenderTarget& picture);

    // ---- for tests and reviews ----
    engine::StrokeStack* strokes() const { return core_.strokes(); }
    int colourNumber() const { return core_.colourNumber(); }
    bool openedFromTrace() const { return openedFromTrace_; }
    engine::ClippingNode* clipper() const { return clipper_; }
    engine::Sprite* pen() const { return core_.pen(); }
    const std::string& pictureName() const { return pictureName_; }
    const std::string& category() const { return category_; }
    // The outline's pictures above the paint (the line drawing, or the group pictures).
    const std::vector<engine::Sprite*>& outline() const { return outline_; }

    // The paint: a line 10 points wide with round ends.
    static constexpr float kPaintRadius = 5.0f;
    // A fill's runs of cells are drawn as segments of this radius through the cells'
    // centres, so that the rows overlap.
    static constexpr float kFillRunRadius = 1.0f;

    // The paint bucket: chosen or not (the "Fill" button's tap toggles it).
    bool bucketChosen() const { return bucketChosen_; }
    void chooseBucket(bool chosen);
    // Fills the region under `at` (the strokes' coordinates) in `colour`: false, and
    // nothing drawn, where no region is.
    bool fillAt(engine::Vec2 at, engine::Color4F colour);
    // The picture's fill regions (worked out on first use).
    const boards::FillRegions& fillRegions();
    // Whether paint of `radius` at `at` (the strokes' coordinates) shows anywhere: over a
    // cell the area lets through that no line of the outline covers (the fill regions'
    // cells). Without regions (no area image) the whole box shows paint.
    bool paintShowsAt(engine::Vec2 at, float radius);

protected:
    DrawColorGames() = default;

private:
    static DrawColorGames* build(std::string name, bool openedFromTrace);
    void buildPicture();
    engine::Button* takeButton(engine::Node* root, const char* name);
    void goHome(engine::Button* sender);
    void save(engine::Button* sender);
    std::vector<engine::Node*> controls() const;

    // The palette, the colour buttons, the strokes, the pen and the colour number.
    boards::BoardCore core_;
    engine::Node* sceneRoot_ = nullptr;
    engine::ClippingNode* clipper_ = nullptr;
    std::string pictureName_;
    engine::Size visibleSize_;
    bool openedFromTrace_ = false;
    bool replay_ = false;

    std::string category_;
    std::vector<engine::Sprite*> outline_;
    engine::Button* home_ = nullptr;
    engine::Button* save_ = nullptr;
    engine::Button* undo_ = nullptr;
    engine::Button* clear_ = nullptr;
    engine::Button* bucket_ = nullptr;
    bool bucketChosen_ = false;
    bool bucketTouch_ = false;  // the touch under way began with the bucket chosen
    bool regionsMade_ = false;
    boards::FillRegions regions_;
};
