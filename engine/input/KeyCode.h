// Keys the engine reports. The platform maps its own key codes onto these. The key that
// means "go back" (the Android Back key, Escape on the desktop) arrives as Back, the key
// the game acts on; Escape exists for shells that want to tell them apart.
#pragma once

namespace engine {

enum class KeyCode {
    Unknown,
    Back,
    Escape,
    Enter,
    Space,
    Left,
    Right,
    Up,
    Down,
};

}  // namespace engine
