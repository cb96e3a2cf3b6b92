// Where the game's window was and how large, kept in the settings between runs
// ("windowX", "windowY", "windowWidth", "windowHeight"), so that it opens as it was left.
// A stored place that lies on no display any more (a screen unplugged) is centred on the
// first one; sizes outside 320 x 180 .. 16384 x 16384 or damaged values are ignored. A
// fullscreen or minimised window stores nothing.
#pragma once

#include <SDL.h>

#include <optional>

namespace engine {
class Settings;
}

namespace platform {

struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The place the settings hold, when it is whole and sane.
std::optional<WindowPlace> storedWindowPlace(const engine::Settings* settings);
// Moves `window` to `place`, or centres it when no display holds its middle.
void moveOntoADisplay(SDL_Window* window, const WindowPlace& place);
// Stores where `window` is now (nothing for a fullscreen or minimised one).
void storeWindowPlace(SDL_Window* window, engine::Settings* settings);

}  // namespace platform
