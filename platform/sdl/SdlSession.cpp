#include "platform/sdl/SdlSession.h"

#include <SDL.h>

namespace platform {

SdlSession::SdlSession(bool headless) {
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // Nothing polls SDL's events in a headless run: Ctrl-C must end it the usual way
        // rather than become a quit event nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    // On X11, GLES contexts come through EGL (Mesa) rather than GLX.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Fingers are handled as fingers; SDL must not also report them as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The Android Back key arrives as a key (SDLK_AC_BACK) instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL could not start its video (") + SDL_GetError() + ")";
        return;
    }
    ok_ = true;
}

SdlSession::~SdlSession() {
    if (ok_) SDL_Quit();
}

}  // namespace platform
