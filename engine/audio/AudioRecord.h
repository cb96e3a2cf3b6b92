// What the game asked the audio engine to do: read by the headless state file and by
// tests. It records requests that found their sound, whatever the device could play.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct PlayedEffect {
    std::string path;    // as the game named it (before path resolution)
    float volume = 1.0f; // effective volume at play time: gain times the effects volume
    bool loop = false;
};

struct AudioRecord {
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    float voiceVolume = 1.0f;
    // The music started last and not stopped since (paused music counts); empty when none.
    std::string music;
    bool musicPaused = false;
    // Every effect played so far, oldest first.
    std::vector<PlayedEffect> effects;
    // Every spoken line started so far, oldest first (volume: gain times the voice volume).
    std::vector<PlayedEffect> voice;
    // A line plays and the music is at half its volume.
    bool musicDucked = false;
};

}  // namespace engine
