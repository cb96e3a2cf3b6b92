/*
 * Turns a kind of touch into a resource path and plays it through the context's audio engine.
 * Touch sounds and other effects share playEffectOnce, so they all play with the same settings.
 */
#include "game/feedback/TouchSounds.h"

#include "engine/base/Context.h"
#include "engine/audio/AudioEngine.h"
#include "lesson-format/Rewards.h"

namespace feedback {

const char* pathOf(TouchSound sound) {
    switch (sound) {
        case TouchSound::Tap: return lessonformat::kTapSound;
        case TouchSound::Pick: return lessonformat::kPickSound;
        case TouchSound::Undo: return lessonformat::kUndoSound;
        case TouchSound::Clear: return lessonformat::kClearSound;
        case TouchSound::Yes: return lessonformat::kYesSound;
        case TouchSound::No: return lessonformat::kNoSound;
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return lessonformat::kTapSound;
}

void playTouchSound(TouchSound sound) { playEffectOnce(pathOf(sound)); }

void playEffectOnce(const char* path) {
    if (engine::AudioEngine* audio = engine::context().audio) audio->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

}  // namespace feedback
