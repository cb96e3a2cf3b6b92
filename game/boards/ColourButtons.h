// ColourButtons: a board's colour buttons, the children of its scene file's "penNode"
// in child order, each a picture named by its palette number "1" to "20".
//
// A touch that begins on a button (its bounding box, in its parent's coordinates,
// holds the touch location; "penNode" sits at the scene's origin) picks that colour:
// the pen shows the button's picture, the button shrinks to 0.9 until the touch
// ends, and the colour number becomes the button's number. A button whose name is not
// 1..20 keeps the current colour: it neither changes the pen nor shrinks (logged once,
// when the buttons are taken). Main thread only; the nodes belong to the board.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace boards {

class ColourButtons {
public:
    // Takes the children of `penNode` (null: no buttons; the lookup that found none
    // logged it). Badly named buttons are logged with `logTag`.
    void take(engine::Node* penNode, const char* logTag);

    // A touch began at `location`: every button, in order, whose box holds it gives
    // the pen its picture, shrinks to 0.9 and sets `colourNumber` to its number.
    // True when a button was hit.
    bool touchBegan(engine::Vec2 location, engine::Sprite* pen, int& colourNumber);
    // The touch ended: every button back to scale 1.0.
    void touchEnded();

    const std::vector<engine::Node*>& buttons() const { return buttons_; }

private:
    std::vector<engine::Node*> buttons_;
    std::vector<int> numbers_;  // the palette number of each button, 0 for a bad name
};

}  // namespace boards
