// BoardCore: what the free drawing board and the colouring board do alike with the
// child's finger and with their buttons.
//
// The finger: a drawing touch goes to the pen (the scene file's "Pen"), a colour
// button under it picks the colour (ColourButtons), and it starts a stroke in the
// chosen colour of the palette (starting at colour 19) with the board's pen radius
// (engine::StrokeStack); each move takes the pen along and draws a segment, from the
// pen's place less the move to the pen's place in the strokes' coordinates; the end of
// the touch gives the colour buttons back their size. A touch that ends without having
// drawn (a tap) leaves a dot of the pen's size and colour where it went down, as its
// stroke, unless it picked a colour, went down off the paper or where the board says
// paint would not show (setPaintShows); a stroke whose paint shows nowhere is not kept
// either, so that Undo always takes something seen. What a board does
// besides (the free board's pen-size panel) stays in the board, which decides which
// touches draw.
//
// The buttons: on "ended", by the sender's name, "Return" is the strokes' undo (the
// newest painted stroke goes, or, after a clear, the cleared strokes come back) and
// "remove" clears the strokes; any other name runs the action the board gave it. Home
// leaves the board the same way on both: the button disabled, an ad asked for, the
// next scene in place.
//
// A member of its board; the nodes belong to the board's scene. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Segment.h"
#include "engine/ui/TouchEventType.h"
#include "game/boards/ColourButtons.h"

namespace engine {
class Button;
class Ref;
class Scene;
class Sprite;
class StrokeStack;
}  // namespace engine

namespace boards {

class BoardCore {
public:
    using ButtonAction = std::function<void(engine::Button*)>;

    BoardCore();

    // Set while the board is built: the pen (null: none is shown, touches still draw)
    // and the strokes (null: touches draw nothing).
    void setPen(engine::Sprite* pen) { pen_ = pen; }
    void setStrokes(engine::StrokeStack* strokes) { strokes_ = strokes; }
    // Where a tap leaves its dot, in the strokes' coordinates (the clipper's picture):
    // a tap elsewhere would leave paint that never shows. Everywhere until set.
    void setPaper(engine::Rect paper) { paper_ = paper; hasPaper_ = true; }
    // Whether paint of `radius` at `at` (the strokes' coordinates, on the paper) would
    // show at all: a tap's dot that would not is not left, so that Undo never takes
    // something unseen. Asked only as a tap ends; everywhere on the paper until set.
    void setPaintShows(std::function<bool(engine::Vec2 at, float radius)> shows) { paintShows_ = std::move(shows); }
    // A button of the board's own, by name ("Save", "Home", "penSize").
    void onButton(std::string name, ButtonAction action) { actions_.emplace_back(std::move(name), std::move(action)); }

    // A drawing touch began at `location` (world): the pen there, every colour button
    // under it picks its colour, and a new stroke of `radius` begins in that colour.
    void touchBegan(engine::Vec2 location, float radius);
    // A touch began with the paint bucket at `location` (world): the pen and the colour
    // buttons as for a stroke; unless it picked a colour or went down off the paper,
    // `fill` gets its place in the strokes' coordinates and the colour. Its moves draw
    // nothing (the board does not pass them on) and its end leaves no dot.
    void bucketBegan(engine::Vec2 location, const std::function<void(engine::Vec2, engine::Color4F)>& fill);
    // The touch moved to `location` by `delta`: the pen follows and a segment is drawn
    // into the newest stroke (a new one, as the touch began, when there is none).
    void touchMoved(engine::Vec2 location, engine::Vec2 delta);
    // The touch ended: the colour buttons back to scale 1.0, a drawing touch that drew
    // nothing leaves its dot, and one whose paint shows nowhere (off the paper, or where
    // the board says paint would not show) leaves nothing.
    void touchEnded();
    // The touch was cancelled (or was never a drawing touch): the colour buttons back
    // to scale 1.0, no dot.
    void touchCancelled();

    // The boards' btnEvent: acts on "ended" only, by the sender's name.
    void buttonEvent(engine::Ref* sender, engine::TouchEventType type);
    // Leaves the board for `next`: disables `sender` (a second tap before the change
    // does nothing), asks the host for an interstitial ad and replaces the running
    // scene. False, and nothing changes, without a scene or a stage.
    static bool leaveFor(engine::Button* sender, engine::Scene* next);

    const std::vector<engine::Color4F>& palette() const { return palette_; }
    ColourButtons& colourButtons() { return colourButtons_; }
    const ColourButtons& colourButtons() const { return colourButtons_; }
    engine::StrokeStack* strokes() const { return strokes_; }
    engine::Sprite* pen() const { return pen_; }
    int colourNumber() const { return colourNumber_; }
    // The palette colour of the colour number.
    engine::Color4F colour() const;

private:
    // The pen to `location` (world) and the colour buttons under it pick their colour;
    // true when one did.
    bool pickAt(engine::Vec2 location);
    // Takes the pen (when there is one) to `location` (world) and gives its place in
    // the strokes' coordinates.
    engine::Vec2 penPoint(engine::Vec2 location);
    // Whether paint of the touch's radius at `at` (the strokes' coordinates) would show:
    // within the radius of the paper, and where the board's paintShows says so.
    bool paintShows(engine::Vec2 at) const;
    bool anySegmentShows(const std::vector<engine::Segment>& segments) const;

    std::vector<engine::Color4F> palette_;
    ColourButtons colourButtons_;
    engine::Sprite* pen_ = nullptr;
    engine::StrokeStack* strokes_ = nullptr;
    int colourNumber_;
    float radius_ = 0.0f;  // the current touch's
    // The drawing touch under way: where it went down (the strokes' coordinates), and
    // whether it may leave a dot there.
    engine::Vec2 downAt_;
    bool dotPending_ = false;
    bool drawing_ = false;  // a drawing touch (not the bucket's) is under way
    engine::Rect paper_;
    bool hasPaper_ = false;
    std::function<bool(engine::Vec2, float)> paintShows_;
    std::vector<std::pair<std::string, ButtonAction>> actions_;
};

}  // namespace boards
