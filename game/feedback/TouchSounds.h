// TouchSounds: the short, soft sound of every control's touch that does something.
//
// A few distinct sounds from the content builder (lesson-format/Rewards.h), one per kind
// of touch, so that a child hears what a touch did: a tick for tabs, pen sizes and page
// arrows, a "bloop" for picking a picture or a colour, a slide down for undo, a swish for
// clearing and deleting, two notes up for a dialog's yes and two down for its no.
//
// Each plays once through the audio engine with pitch 1, pan 0 and gain 1, so it sounds
// at the effects volume and the menu's sound switch silences it. Without an audio engine
// nothing plays. Main thread only.
#pragma once

namespace feedback {

enum class TouchSound { Tap, Pick, Undo, Clear, Yes, No };

// The sound's resource path.
const char* pathOf(TouchSound sound);

// Plays the touch's sound once.
void playTouchSound(TouchSound sound);

// Plays any effect of the resources once, as the touch sounds play (gain 1).
void playEffectOnce(const char* path);

}  // namespace feedback
