// The audio engine: one background music track and short sound effects, MP3 or WAV.
//
// Reached through engine::context().audio. Main thread only. It opens the audio device
// when constructed (SDL's dummy driver works: SDL_AUDIODRIVER=dummy); when no device can
// be opened it logs once and keeps working without sound: requests are still checked
// against the files and recorded, so headless runs report the same record.
//
// Paths are resource paths ("sounds/btnReady.mp3"); the resolver turns them into file
// paths (the file system's lookup along its search paths). A sound that is missing or
// cannot be decoded logs a line with the tag "audio" and plays nothing.
//
// Volumes are 0..1 (values outside are clamped). An effect's channel volume is its gain
// times the effects volume, kept up to date when the effects volume changes; the music
// volume applies to the music at once. Silence at volume 0 still counts as playing.
//
// Pitch: the mixer cannot shift pitch. An effect asked for another pitch than 1.0 plays
// at 1.0, and the first such request logs a debug line.
//
// Spoken lines have a channel of their own: one line at a time (a new one stops the one
// playing), at the voice volume (set apart from the effects, so that a game can silence
// its effects and still speak), with the music at half its volume while a line plays.
// A line lasts the length its caller gives, counted in game time (advance(), once a
// frame), so that a headless run ducks and queues exactly as the game would. A line is
// decoded when it starts and freed when it ends: there are many, and each is short.
//
// Only one AudioEngine may exist at a time (the mixer underneath is process-wide).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioRecord.h"

namespace engine {

// Identifies one playing effect; 0 means nothing was played.
using SoundId = unsigned;

class AudioEngine {
public:
    // Resource path -> file path; an empty result means "not found". An empty resolver
    // takes paths as they are.
    using PathResolver = std::function<std::string(const std::string& path)>;

    explicit AudioEngine(PathResolver resolver = {});
    // Stops everything and closes the device.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void setPathResolver(PathResolver resolver);
    // True when the device opened and sound is really played.
    bool hasDevice() const;

    // --- Background music: one track at a time.
    // Loads the track ahead of playing it (kept until the engine ends).
    void preloadMusic(const std::string& path);
    // Stops any music and starts this track from its beginning, looping for ever or once.
    void playMusic(const std::string& path, bool loop);
    void stopMusic();
    // Pausing keeps the position; resuming continues from it. Both do nothing without music.
    void pauseMusic();
    void resumeMusic();
    // Started, not paused, not stopped, and (when not looping) not yet at its end.
    bool isMusicPlaying() const;
    void setMusicVolume(float volume);
    float musicVolume() const;

    // --- Sound effects.
    // Decodes the effect ahead of its first play (kept until unloaded).
    void preloadEffect(const std::string& path);
    // Frees a decoded effect; copies of it that are playing stop.
    void unloadEffect(const std::string& path);
    // Plays the effect once, or looping until stopped. pan -1 (left) .. 1 (right),
    // gain 0..1. Returns its id, or 0 when nothing plays (missing file, all channels busy).
    SoundId playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                       float gain = 1.0f);
    // Stops one effect; an id that already ended (or 0) is ignored.
    void stopEffect(SoundId id);
    // These three leave a spoken line alone (stopVoice() stops it).
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // An effect is sounding (started, not paused, not at its end); false without a device.
    bool effectsPlaying() const;
    void setEffectsVolume(float volume);
    float effectsVolume() const;

    // --- Spoken lines.
    // The volume of the spoken lines, 0..1 (1 at first); applies to a line that plays.
    void setVoiceVolume(float volume);
    float voiceVolume() const;
    // Stops the line that plays and forgets a waiting one, then plays this one once at
    // gain times the voice volume; it counts as playing for `seconds` of game time, and
    // the music plays at half its volume meanwhile. False (logged) when the file is
    // missing or cannot be decoded: then nothing plays.
    bool playVoice(const std::string& path, float seconds, float gain = 1.0f);
    // The same, but after the line that plays has ended (at once when none plays). A
    // later queueVoice() or playVoice() replaces the waiting line.
    void queueVoice(const std::string& path, float seconds, float gain = 1.0f);
    // Stops the line and forgets the waiting one; the music comes back to its volume.
    void stopVoice();
    bool isVoicePlaying() const;
    // Game time passes: ends the line whose time is up and starts the waiting one. The
    // stage calls it once a frame with the frame's dt.
    void advance(float dt);

    // What was asked so far (see AudioRecord.h).
    const AudioRecord& record() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
