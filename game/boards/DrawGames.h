// DrawGames: the free drawing board.
//
// A blank board on which the child draws freehand lines with a finger, in one of 20
// colours and one of eight pen sizes. Lines show only inside the board picture's
// rectangle ("DrawingBoard"): every touch that starts outside the pen-size panel gets
// its own stroke (a tap its dot) in a stroke stack inside a clipping node whose stencil
// is a copy of that picture. A copy of the "tools" picture lies above the strokes and
// hides their cut ends under the frame. "Return" undoes the newest stroke with paint
// (after "remove", it brings the cleared strokes back), "remove" clears them all,
// "Save" writes the board as the next numbered picture (SavedPictures), "Home" goes to
// the main menu, and so does the Back key.
//
// The pen sizes sit in "Panel", which "penSize" opens and closes in 0.5 s (scale and
// move at once); while it moves, "penSize" is disabled and further requests are
// ignored. A touch that begins inside the panel draws nothing; lifted on an item after
// at most 20 points of vertical travel it selects that item, whose integer tag is the
// new line radius. The panel is open while its horizontal scale is at least 0.1.
//
// Scene file "res/DrawGamesLayer.csb": buttons "penSize", "Save", "Return", "Home",
// "remove"; pictures "DrawingBoard", "tools", "Pen"; "penNode" with the colour buttons
// "1".."20"; "Panel" with the pen-size items "1".."8". A missing node is logged and its
// part left out; the board still comes up, and Home still works.
#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TouchEventType.h"
#include "game/boards/BoardCore.h"

namespace engine {
class Button;
class ClippingNode;
class Node;
class Ref;
class RenderTarget;
class Scene;
class Sprite;
class StrokeStack;
class Touch;
}  // namespace engine

class DrawGames : public engine::Layer {
public:
    // A new scene holding a new board; null (the board destroyed) when the board does
    // not initialise.
    static engine::Scene* createScene();
    // The board as a saved picture shows it, for a replay of its strokes: no touch is
    // listened to, nothing is said, the pen and the controls are hidden. Autoreleased;
    // null when it does not initialise.
    static DrawGames* createReplay();
    ~DrawGames() override;

    bool init() override;
    std::string_view typeName() const override { return "DrawGames"; }

    // The layer's single-touch listener (it claims every touch and swallows it).
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);

    // The five buttons, on "ended", by the sender's name (BoardCore::buttonEvent).
    void btnEvent(engine::Ref* sender, engine::TouchEventType type);
    // Opens the panel when it is closed and closes it when it is open, unless it is
    // already moving; `button` is disabled until the move ends.
    void scaleListView(engine::Button* button);
    // The finish moment of a save: a flash and the picture shrinking away
    // (feedback::Celebration).
    void celebrateSave(engine::RenderTarget& picture);

    // Open: the panel's scale and place, and where it shrinks to when closed. Open, it
    // stands in the column between the paper's frame (x 904) and the canvas's edge,
    // 12 points off each (the panel's picture is 181 x 151 points); both axes shrink by
    // the same factor from the scene file's, so the size dots keep their shape.
    static constexpr float kOpenScaleX = 1.149f;
    static constexpr float kOpenScaleY = 1.7906f;
    static constexpr engine::Vec2 kOpenPosition{1020.0f, 285.92f};
    static constexpr float kClosedScale = 0.001f;
    static constexpr engine::Vec2 kClosedPosition{1098.77f, 210.3f};
    static constexpr float kPanelMoveTime = 0.5f;
    // Vertical travel (points) up to which a touch on the panel is a tap, not a scroll.
    static constexpr float kTapTravel = 20.0f;

    // ---- for tests and reviews ----
    const std::vector<engine::Color4F>& palette() const { return core_.palette(); }
    engine::StrokeStack* strokes() const { return core_.strokes(); }
    engine::ClippingNode* clipper() const { return clipper_; }
    engine::Node* panel() const { return panel_; }
    engine::Node* selectedSizeItem() const { return selectedItem_; }
    engine::Sprite* pen() const { return core_.pen(); }
    engine::Node* sceneRoot() const { return sceneRoot_; }
    engine::Button* sizeButton() const { return sizeButton_; }
    float penSize() const { return penSize_; }
    int colourNumber() const { return core_.colourNumber(); }
    float travel() const { return travel_; }
    bool isPanelOpen() const;
    bool isPanelAnimating() const { return panelAnimating_; }

protected:
    DrawGames() = default;

private:
    engine::Button* takeButton(const char* name);
    // No way back came with the scene file: a Home button of the board's own and the Back key.
    void keepWayBack(const char* why);
    bool insidePanel(engine::Vec2 location) const;
    // Shows a pen-size item's selected ("N.png") or not-selected ("0N.png") picture.
    static void showSizeItem(engine::Node* item, bool selected);
    // Home: an ad request, then the main menu.
    void goHome(engine::Button* sender);
    void save(engine::Button* sender);

    // The palette, the colour buttons, the pen, the strokes and the colour number.
    boards::BoardCore core_;
    float travel_ = 0.0f;
    bool touchOnPanel_ = false;
    engine::ClippingNode* clipper_ = nullptr;
    engine::Node* selectedItem_ = nullptr;
    engine::Node* panel_ = nullptr;
    float penSize_ = 3.0f;
    engine::Button* sizeButton_ = nullptr;
    engine::Button* home_ = nullptr;
    bool panelAnimating_ = false;
    engine::Size visibleSize_;
    engine::Sprite* toolsCopy_ = nullptr;
    std::vector<engine::Node*> controls_;  // hidden while a save draws the board
    bool replay_ = false;
    engine::Sprite* drawingBoard_ = nullptr;
    engine::Node* sceneRoot_ = nullptr;
};
