/*
 * Remembers the window's position and size as four integers in the settings. Reading them back
 * yields a place only when both coordinates exist and the size is within bounds. Moving a window
 * to that place checks it against the displays connected now, since they may have changed since it
 * was stored.
 */
#include "platform/desktop/WindowPlace.h"

#include "engine/store/Settings.h"

namespace platform {
namespace {

constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kWidth = "windowWidth";
constexpr const char* kHeight = "windowHeight";
constexpr int kSmallest[2] = {320, 180};
constexpr int kLargest = 16384;
// Stands for "never stored": 0 and negative numbers are real coordinates on a multi-display
// desktop.
constexpr int kUnset = -1000000;

bool onSomeDisplay(int x, int y) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        // The right and bottom edges are exclusive, so a point on the seam of two adjoining
        // displays belongs to one of them.
        if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    }
    return false;
}

}  // namespace

std::optional<WindowPlace> storedWindowPlace(const engine::Settings* settings) {
    if (!settings) return std::nullopt;
    WindowPlace p{settings->getInteger(kX, kUnset), settings->getInteger(kY, kUnset), settings->getInteger(kWidth, 0),
                  settings->getInteger(kHeight, 0)};
    if (p.x == kUnset || p.y == kUnset) return std::nullopt;
    if (p.width < kSmallest[0] || p.height < kSmallest[1] || p.width > kLargest || p.height > kLargest) return std::nullopt;
    return p;
}

void moveOntoADisplay(SDL_Window* window, const WindowPlace& place) {
    if (!window) return;
    // The middle decides, not the corner: x 1800 with width 400 gives 2000, off a lone 1920-wide
    // display, so the window is centred.
    const long middleX = static_cast<long>(place.x) + place.width / 2, middleY = static_cast<long>(place.y) + place.height / 2;
    if (middleX > -kLargest && middleX < kLargest && middleY > -kLargest && middleY < kLargest &&
        onSomeDisplay(static_cast<int>(middleX), static_cast<int>(middleY)))
        SDL_SetWindowPosition(window, place.x, place.y);
    else
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void storeWindowPlace(SDL_Window* window, engine::Settings* settings) {
    if (!window || !settings) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    // The mask also matches desktop fullscreen, which contains the SDL_WINDOW_FULLSCREEN bit; the
    // last windowed place stays stored.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    WindowPlace p;
    SDL_GetWindowPosition(window, &p.x, &p.y);
    SDL_GetWindowSize(window, &p.width, &p.height);
    // Each set writes the file; unchanged values are not written again.
    if (settings->getInteger(kX, kUnset) != p.x) settings->setInteger(kX, p.x);
    if (settings->getInteger(kY, kUnset) != p.y) settings->setInteger(kY, p.y);
    if (settings->getInteger(kWidth, 0) != p.width) settings->setInteger(kWidth, p.width);
    if (settings->getInteger(kHeight, 0) != p.height) settings->setInteger(kHeight, p.height);
}

}  // namespace platform
