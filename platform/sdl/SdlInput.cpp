/*
 * Reduces SDL's mouse, finger, key and window events to at most one PlatformEvent each, with kind
 * None for those that do not matter. source_ records which device owns the single touch: a press
 * claims it only when it is free, and moves and releases from anything but the owner are dropped,
 * so downs and ups stay paired.
 */
#include "platform/sdl/SdlInput.h"

namespace platform {

// Several SDL events can report one change, such as minimised followed by hidden. Only the first
// flips background_ and gives an event; the rest give None, as does the "shown" event of a window
// that was never in the background.
PlatformEvent SdlInput::lifecycle(bool toBackground) {
    if (background_ == toBackground) return {};
    background_ = toBackground;
    return {toBackground ? PlatformEvent::Kind::Background : PlatformEvent::Kind::Foreground, {}};
}

PlatformEvent SdlInput::translate(const SDL_Event& e, engine::Size windowSize) {
    using K = PlatformEvent::Kind;
    switch (e.type) {
        case SDL_QUIT: return {K::Quit, {}};

        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse with this id; the finger events handle it
            // already, so the copy must not claim the touch first.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || source_ != Source::None)
                return {};
            source_ = Source::Mouse;
            last_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            return {K::TouchDown, last_};
        case SDL_MOUSEMOTION:
            if (source_ != Source::Mouse || e.motion.which == SDL_TOUCH_MOUSEID) return {};
            last_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            return {K::TouchMove, last_};
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || source_ != Source::Mouse) return {};
            source_ = Source::None;
            last_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            return {K::TouchUp, last_};

        case SDL_FINGERDOWN:
            if (source_ != Source::None) return {};  // a second finger is ignored
            source_ = Source::Finger;
            finger_ = e.tfinger.fingerId;
            // Finger positions are fractions of the window: x = 0.5 in a window 800 points wide
            // gives 400.
            last_ = {e.tfinger.x * windowSize.width, e.tfinger.y * windowSize.height};
            return {K::TouchDown, last_};
        case SDL_FINGERMOTION:
            if (source_ != Source::Finger || e.tfinger.fingerId != finger_) return {};
            last_ = {e.tfinger.x * windowSize.width, e.tfinger.y * windowSize.height};
            return {K::TouchMove, last_};
        case SDL_FINGERUP:
            if (source_ != Source::Finger || e.tfinger.fingerId != finger_) return {};
            // Another finger still resting on the screen does not take over, because its moves
            // need source_ to be Finger; it has to lift and press again.
            source_ = Source::None;
            last_ = {e.tfinger.x * windowSize.width, e.tfinger.y * windowSize.height};
            return {K::TouchUp, last_};

        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // F11 switches the window between fullscreen and windowed, once per press.
            if (e.key.keysym.sym == SDLK_F11)
                return e.type == SDL_KEYDOWN && !e.key.repeat ? PlatformEvent{K::FullscreenToggle, {}} : PlatformEvent{};
            const bool back = e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK;
            // A held key repeats its key-down, so dropping repeats leaves one BackDown for each
            // press.
            if (!back || e.key.repeat) return {};
            return {e.type == SDL_KEYDOWN ? K::BackDown : K::BackUp, {}};
        }

        case SDL_APP_WILLENTERBACKGROUND: return lifecycle(true);
        case SDL_APP_DIDENTERFOREGROUND: return lifecycle(false);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: return lifecycle(true);
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: return lifecycle(false);
                case SDL_WINDOWEVENT_SIZE_CHANGED: return {K::Resized, {}};
                default: return {};
            }
        default: return {};
    }
}

}  // namespace platform

