// The grown-ups' choices, set in the corner behind the parental gate and read by the
// screens they change. Every choice is a boolean in the settings store; an absent key, or
// one of another type (a damaged file), reads as its default.
//
//  - "soundsOn_Off" (on): the menu's sound switch, the master switch: off silences
//    music, effects and voice whatever the choices below;
//  - "musicOn_Off" (on), "effectsOn_Off" (on): the music and the sound effects alone;
//  - "voiceOn_Off" (on): the spoken lines (game/voice/Speaker.h);
//  - "traceFading" (on): the trace guide fades as a picture is learnt (TraceCoach.h);
//  - "traceWide" (off): wide tracing help, a 60-point finger mask instead of 40;
//  - "leftHanded" (off): the boards' and the lesson screen's controls on the other side;
//  - "kiosk" (off): the desktop child lock (fullscreen, leaving only through the gate).
//
// "Start the lessons again" removes every "traced_*" count, so every picture's guide
// shows at full strength again. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace corner {

inline constexpr const char* kSoundKey = "soundsOn_Off";
inline constexpr const char* kMusicKey = "musicOn_Off";
inline constexpr const char* kEffectsKey = "effectsOn_Off";
inline constexpr const char* kVoiceKey = "voiceOn_Off";
inline constexpr const char* kFadingKey = "traceFading";
inline constexpr const char* kWideTraceKey = "traceWide";
inline constexpr const char* kLeftHandedKey = "leftHanded";
inline constexpr const char* kKioskKey = "kiosk";
inline constexpr const char* kTracedPrefix = "traced_";

// The finger's half width on the trace: the 40-point mask, or 60 points when wide.
inline constexpr float kNormalFingerRadius = 20.0f;
inline constexpr float kWideFingerRadius = 30.0f;

// One choice of the corner: its key and its value when the store does not have it.
struct Choice {
    const char* key;
    bool byDefault;
};
// Every on/off choice, in the order the corner shows them.
const std::vector<Choice>& choices();

// The value of a choice (its default without a store, or when absent or damaged).
bool isOn(const engine::Settings* settings, const char* key);
// The same through the running engine's store.
bool isOn(const char* key);

// The volumes the switches give: master switch and the choice, each 1 or 0.
struct Volumes {
    float music = 1.0f, effects = 1.0f, voice = 1.0f;
};
Volumes volumesFor(const engine::Settings* settings);
// Sets the running audio engine's volumes from the store.
void applyVolumes();

float fingerRadius();
bool leftHanded();

// Removes every "traced_*" count; returns how many were removed.
int startLessonsAgain(engine::Settings& settings);

}  // namespace corner
