/*
 * Feeds hand-made SDL events one at a time to SdlInput::translate and checks the kind, and at
 * times the point, of the platform event that comes back. The small builders fill in only the
 * fields a test needs and leave the rest zero. The translator remembers the held touch and whether
 * the app is in the background, so the same SDL event can give different results. Each test
 * therefore starts with a fresh SdlInput, and the order of its calls is part of what it checks.
 */
#include <gtest/gtest.h>

#include "platform/sdl/SdlInput.h"

using platform::SdlInput;
using K = platform::PlatformEvent::Kind;

namespace {

// The `which` field tells a real mouse from the one SDL derives from touches, which carries
// SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's window
// coordinates.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A non-zero `repeat` marks a key-down that the system sends again while the key is held.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// The sides differ so that scaling by the wrong one shows: a finger at (0.5, 0.25) must land on
// (500, 125).
const engine::Size kWindow{1000.0f, 500.0f};

}  // namespace

TEST(SdlInputTest, LeftMouseButtonIsTheTouchAndMotionCountsOnlyWhilePressed) {
    SdlInput in;
    EXPECT_EQ(in.translate(mouseMotion(5, 5), kWindow).kind, K::None);
    EXPECT_EQ(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), kWindow).kind, K::None);
    auto down = in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), kWindow);
    EXPECT_EQ(down.kind, K::TouchDown);
    EXPECT_EQ(down.point, engine::Vec2(10, 20));
    auto move = in.translate(mouseMotion(30, 40), kWindow);
    EXPECT_EQ(move.kind, K::TouchMove);
    EXPECT_EQ(move.point, engine::Vec2(30, 40));
    // The release also clears the held state, so the motion after it gives nothing again.
    EXPECT_EQ(in.translate(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 31, 41), kWindow).kind, K::TouchUp);
    EXPECT_EQ(in.translate(mouseMotion(50, 50), kWindow).kind, K::None);
    // Mouse events SDL makes up from touches are not a second touch.
    EXPECT_EQ(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID), kWindow).kind,
              K::None);
}

TEST(SdlInputTest, TheFirstFingerIsTheOnlyTouchUntilItLifts) {
    SdlInput in;
    auto down = in.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kWindow);
    EXPECT_EQ(down.kind, K::TouchDown);
    EXPECT_EQ(down.point, engine::Vec2(500, 125));
    EXPECT_EQ(in.translate(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), kWindow).kind, K::None);
    EXPECT_EQ(in.translate(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), kWindow).kind, K::None);
    // Finger 7 still holds the touch here, so a real mouse press is turned away just like finger
    // 8.
    EXPECT_EQ(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), kWindow).kind, K::None);
    EXPECT_EQ(in.translate(finger(SDL_FINGERMOTION, 7, 1.0f, 1.0f), kWindow).point, engine::Vec2(1000, 500));
    // Only the finger that began the touch can end it; lifting finger 8 must leave finger 7 in
    // charge.
    EXPECT_EQ(in.translate(finger(SDL_FINGERUP, 8, 0.2f, 0.2f), kWindow).kind, K::None);
    EXPECT_EQ(in.translate(finger(SDL_FINGERUP, 7, 1.0f, 1.0f), kWindow).kind, K::TouchUp);
    EXPECT_FALSE(in.touching());
    // The same finger that was ignored before is accepted now, because a new press finds no touch
    // held.
    EXPECT_EQ(in.translate(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), kWindow).kind, K::TouchDown);
}

TEST(SdlInputTest, EscapeAndAndroidBackAreTheBackKeyWithoutRepeats) {
    SdlInput in;
    EXPECT_EQ(in.translate(key(SDL_KEYDOWN, SDLK_ESCAPE), kWindow).kind, K::BackDown);
    EXPECT_EQ(in.translate(key(SDL_KEYDOWN, SDLK_ESCAPE, 1), kWindow).kind, K::None);
    EXPECT_EQ(in.translate(key(SDL_KEYUP, SDLK_ESCAPE), kWindow).kind, K::BackUp);
    EXPECT_EQ(in.translate(key(SDL_KEYDOWN, SDLK_AC_BACK), kWindow).kind, K::BackDown);
    EXPECT_EQ(in.translate(key(SDL_KEYDOWN, SDLK_SPACE), kWindow).kind, K::None);
}

TEST(SdlInputTest, F11TogglesFullscreenOncePerPress) {
    SdlInput in;
    EXPECT_EQ(in.translate(key(SDL_KEYDOWN, SDLK_F11), kWindow).kind, K::FullscreenToggle);
    EXPECT_EQ(in.translate(key(SDL_KEYDOWN, SDLK_F11, 1), kWindow).kind, K::None);
    // The toggle belongs to the press alone; if the release gave one too, each key stroke would
    // switch the mode twice.
    EXPECT_EQ(in.translate(key(SDL_KEYUP, SDLK_F11), kWindow).kind, K::None);
}

// Several SDL events can report the same change, so only one that really changes the remembered
// state gives a result; the others give None.
TEST(SdlInputTest, MinimiseAndRestoreGiveOneBackgroundAndOneForeground) {
    SdlInput in;
    EXPECT_EQ(in.translate(window(SDL_WINDOWEVENT_SHOWN), kWindow).kind, K::None);  // already in front
    EXPECT_EQ(in.translate(window(SDL_WINDOWEVENT_MINIMIZED), kWindow).kind, K::Background);
    EXPECT_TRUE(in.inBackground());
    SDL_Event app{};
    app.type = SDL_APP_WILLENTERBACKGROUND;
    EXPECT_EQ(in.translate(app, kWindow).kind, K::None);  // no second background
    EXPECT_EQ(in.translate(window(SDL_WINDOWEVENT_RESTORED), kWindow).kind, K::Foreground);
    // RESTORED has already brought the app to the front, so SHOWN changes nothing.
    EXPECT_EQ(in.translate(window(SDL_WINDOWEVENT_SHOWN), kWindow).kind, K::None);
    EXPECT_EQ(in.translate(window(SDL_WINDOWEVENT_SIZE_CHANGED), kWindow).kind, K::Resized);
}
