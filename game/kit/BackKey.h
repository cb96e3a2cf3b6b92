// The Back key (Escape in a window, the Android Back key) on a screen. A screen or a
// window wires it to what its own way back does, so that Back never lies dead.
//
// Keys reach every keyboard listener front to back; a modal window (the rating prompt,
// the gallery's delete question) registers its Back with `swallow`, so that the screen
// under it does not go back as well. Main thread only.
#pragma once

#include <functional>

namespace engine {
class Button;
class KeyboardListener;
class Node;
}  // namespace engine

namespace kit {

// Registers on `owner` (at its scene-graph priority) a keyboard listener that runs
// `action` when Back is released; with `swallow`, listeners behind it get no keys at
// all. Without the engine's event dispatcher nothing is registered (null).
engine::KeyboardListener* onBackKey(engine::Node* owner, std::function<void()> action, bool swallow = false);

// True when a finger could tap `button` now: it exists, is enabled and touch-enabled,
// and is shown with all its ancestors. Back presses a way-back button only then, so it
// does nothing a tap could not (a Home disabled by a first press, hidden by a save).
bool tappable(const engine::Button* button);

}  // namespace kit
