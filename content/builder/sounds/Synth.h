// Small synthesis toolkit for the game's sounds: mono float samples at 44.1 kHz.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

inline constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// Adds a tone starting at `start` seconds: a sine of `freq` Hz (sliding to `freqEnd`)
// with a few soft harmonics, a quick attack and an exponential decay of `decay` seconds.
struct Tone {
    double start = 0, length = 0.3, freq = 440, freqEnd = 0, amp = 0.5, attack = 0.004, decay = 0.15;
    double harmonics = 0.25;  // share of the 2nd and 3rd harmonics (bell-like when high)
};
void addTone(Samples& out, const Tone& t, bool wrap = false);

// Adds filtered noise (a click, a shutter): `brightness` 0..1 sets the low-pass.
void addNoise(Samples& out, double start, double length, double amp, double decay, double brightness, std::uint32_t seed);

// Scales to `targetRms` (dBFS) with the peak kept below -1 dBFS; fades the last 5 ms.
void evenOut(Samples& s, double targetRmsDb, bool fadeEnd = true);

// Encodings.
std::vector<std::uint8_t> encodeWav(const Samples& s);
// Mono MP3 at `kbps` (constant bit rate); `sampleRate` is the samples' rate and the file's
// (22050 and 16000 make MPEG-2 files, suited to speech).
std::vector<std::uint8_t> encodeMp3(const Samples& s, int kbps, int sampleRate = kSampleRate);

// Decodes a mono MP3 (as encodeMp3 writes) back to samples; empty on failure.
Samples decodeMp3(const std::vector<std::uint8_t>& mp3);

// RMS level in dBFS.
double rmsDb(const Samples& s);

}  // namespace content
