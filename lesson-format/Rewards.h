// The sounds and pictures of the finish moments and of the controls' touches: what the
// content builder makes and what the game plays and shows. Paths are relative to the
// resource root.
#pragma once

namespace lessonformat {

// ---- A short sound for every touch that does something: a few soft sounds (WAV: too
// short for MP3, whose padding would blur their start).
// A light tick: tabs, pen sizes, the pen-size button, page arrows.
inline constexpr const char* kTapSound = "sounds/touch_tap.wav";
// A soft "bloop" upwards: picking a picture or a colour, the catalogue's entries.
inline constexpr const char* kPickSound = "sounds/touch_pick.wav";
// A soft slide downwards: undo.
inline constexpr const char* kUndoSound = "sounds/touch_undo.wav";
// A soft swish: clearing a board, deleting a saved picture.
inline constexpr const char* kClearSound = "sounds/touch_clear.wav";
// Two notes up: a dialog's yes (rate, leave).
inline constexpr const char* kYesSound = "sounds/touch_yes.wav";
// Two notes down: a dialog's no, a close.
inline constexpr const char* kNoSound = "sounds/touch_no.wav";

// ---- The finish moments.
// A finished trace: a cheerful fanfare of about 1.5 s.
inline constexpr const char* kCheerSound = "sounds/reward_cheer.mp3";
// Each finished trace group: a chime, one step of the scale higher per group (1..4).
inline constexpr int kGroupChimes = 4;
inline constexpr const char* kGroupChimeSounds[kGroupChimes] = {
    "sounds/reward_chime1.mp3", "sounds/reward_chime2.mp3", "sounds/reward_chime3.mp3", "sounds/reward_chime4.mp3"};
// A finished demonstration: a bright chime with a sparkle.
inline constexpr const char* kDemonstrationChimeSound = "sounds/reward_sparkle.mp3";

// The burst of a finished trace: stars and confetti pieces in four colours each, drawn
// pointing up, centred (anchor 0.5, 0.5).
inline constexpr int kBurstColours = 4;
inline constexpr const char* kStarImages[kBurstColours] = {"res/Rewards/star1.png", "res/Rewards/star2.png",
                                                           "res/Rewards/star3.png", "res/Rewards/star4.png"};
inline constexpr const char* kConfettiImages[kBurstColours] = {"res/Rewards/confetti1.png", "res/Rewards/confetti2.png",
                                                               "res/Rewards/confetti3.png", "res/Rewards/confetti4.png"};
// The twinkle of a finished demonstration: a four-pointed white-gold glint with a glow.
inline constexpr const char* kSparkleImage = "res/Rewards/sparkle.png";

}  // namespace lessonformat
