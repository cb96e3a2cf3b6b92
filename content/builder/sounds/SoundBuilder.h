// The game's sounds, synthesized: short friendly effects and a gentle looping tune,
// each evened out to the same loudness, written as MP3 (libmp3lame) or WAV.
#pragma once

#include <string>
#include <vector>

namespace content {

// Writes every sound under `root`. Returns the errors (empty on success).
std::vector<std::string> buildSounds(const std::string& root, int threads);

// Writes the music again under `root`, at the same path, at the browser build's lower bit
// rate. Empty, or what failed.
std::string buildWebMusic(const std::string& root);

// The sounds' paths, relative to the resource root.
std::vector<std::string> soundPaths();

// The RMS loudness (dBFS) a sound is evened out to: effects -16, the controls' soft
// touch sounds -22, the music -21; 0 for a path that is not one of the sounds.
double soundLoudness(const std::string& path);

}  // namespace content
