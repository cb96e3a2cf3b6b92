/*
 * Mixes sounds in mono float buffers and turns them into WAV or MP3 bytes. addTone and addNoise
 * sum into the caller's buffer, so a sound is built up by calling them in turn, and the sum may
 * pass +-1 until evenOut scales the finished mix. evenOut therefore comes after the last layer and
 * before an encoder, which clamps what is still out of range. decodeMp3 and rmsDb go the other
 * way, from encoded bytes back to samples and from samples to a level.
 */
#include "content/builder/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <lame/lame.h>

namespace content {

// With `wrap` the buffer is not grown and must already have its final length; otherwise it is
// extended with silence to hold the tone.
void addTone(Samples& out, const Tone& t, bool wrap) {
    const std::size_t n = static_cast<std::size_t>(t.length * kSampleRate);
    const std::size_t first = static_cast<std::size_t>(t.start * kSampleRate);
    if (!wrap && out.size() < first + n) out.resize(first + n, 0.0f);
    const double f1 = t.freqEnd > 0 ? t.freqEnd : t.freq;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kSampleRate;
        // The pitch slides in a straight line: 200 to 620 Hz passes 410 Hz at half the length.
        // Adding up the phase step by step keeps the wave unbroken while the frequency changes.
        const double f = t.freq + (f1 - t.freq) * (time / t.length);
        phase += 2 * std::numbers::pi * f / kSampleRate;
        // The decay runs from the first sample, under the attack's ramp; after `decay` seconds it
        // has fallen to about 0.37.
        double env = std::min(1.0, time / t.attack) * std::exp(-time / t.decay);
        const double tail = t.length - time;  // no click at the end
        if (tail < 0.01) env *= tail / 0.01;
        // The third harmonic dies away 2.5 times as fast as the rest, so a note starts bright and
        // mellows.
        const double v = std::sin(phase) + t.harmonics * (0.6 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) * std::exp(-time / (t.decay * 0.4)));
        std::size_t at = first + i;
        if (wrap) at %= out.size();
        out[at] += static_cast<float>(t.amp * env * v);
    }
}

void addNoise(Samples& out, double start, double length, double amp, double decay, double brightness, std::uint32_t seed) {
    const std::size_t n = static_cast<std::size_t>(length * kSampleRate);
    const std::size_t first = static_cast<std::size_t>(start * kSampleRate);
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    // At 1 the filter passes the noise unchanged; the floor of 0.02 keeps it from standing still
    // at 0.
    double lp = 0, a = std::clamp(brightness, 0.02, 1.0);
    // Xorshift never leaves zero, so seed 0 becomes 1.
    std::uint32_t x = seed ? seed : 1;
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;  // xorshift: the same noise every build
        const double white = (x / 4294967296.0) * 2 - 1;
        lp += a * (white - lp);
        const double time = static_cast<double>(i) / kSampleRate;
        double env = std::min(1.0, time / 0.001) * std::exp(-time / decay);
        out[first + i] += static_cast<float>(amp * env * lp);
    }
}

void evenOut(Samples& s, double targetRmsDb, bool fadeEnd) {
    if (s.empty()) return;
    // Bring the RMS to the target; where that would push peaks past -1 dBFS, round them
    // off softly (tanh) and try again, so sounds with sharp attacks reach the same loudness.
    const double target = std::pow(10.0, targetRmsDb / 20.0);
    const double limit = std::pow(10.0, -1.0 / 20.0);
    for (int pass = 0; pass < 8; ++pass) {
        double sum = 0;
        for (float v : s) sum += double(v) * v;
        const double rms = std::sqrt(sum / s.size());
        if (rms <= 0) return;
        const double gain = target / rms;
        double peak = 0;
        for (float& v : s) {
            v = static_cast<float>(v * gain);
            peak = std::max(peak, double(std::fabs(v)));
        }
        if (peak <= limit) break;
        // A sample at twice the limit comes down to 0.96 of it, while small ones hardly change.
        // This lowers the RMS a little, so the next pass measures again.
        for (float& v : s) v = static_cast<float>(limit * std::tanh(v / limit));
    }
    double peak = 0;
    for (float v : s) peak = std::max(peak, double(std::fabs(v)));
    if (peak > limit)
        for (float& v : s) v = static_cast<float>(v * limit / peak);
    if (fadeEnd) {
        // 220 samples, fewer for a shorter sound; the last sample becomes 0. A loop goes without
        // this, as the fade would be heard at its seam.
        const std::size_t fade = std::min<std::size_t>(s.size(), kSampleRate / 200);
        for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(double(i) / fade);
    }
}

std::vector<std::uint8_t> encodeWav(const Samples& s) {
    std::vector<std::uint8_t> out(44 + s.size() * 2);
    auto put32 = [&](std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i)); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { out[at] = std::uint8_t(v); out[at + 1] = std::uint8_t(v >> 8); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, static_cast<std::uint32_t>(36 + s.size() * 2));
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, kSampleRate);
    put32(28, kSampleRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, static_cast<std::uint32_t>(s.size() * 2));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int v = static_cast<int>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
        put16(44 + i * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

std::vector<std::uint8_t> encodeMp3(const Samples& s, int kbps, int sampleRate) {
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    // recipe() in VoiceBuilder.cpp spells this setting as q5 in the text behind the cached lines'
    // names, so change both together.
    lame_set_quality(lame, 5);
    lame_set_write_id3tag_automatic(lame, 0);
    std::vector<std::uint8_t> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    std::vector<short> pcm(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
    // LAME's worst case of 1.25 bytes a sample plus 7200, and 7200 more for the flush.
    out.resize(s.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(), static_cast<int>(out.size()));
    if (n < 0) { lame_close(lame); return {}; }
    int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    if (m < 0) return {};
    out.resize(static_cast<std::size_t>(n + m));
    return out;
}

}  // namespace content

namespace content {

Samples decodeMp3(const std::vector<std::uint8_t>& mp3) {
    hip_t hip = hip_decode_init();
    if (!hip) return {};
    Samples out;
    // hip_decode1 gives at most one frame (1152 samples) per call; feed small chunks and
    // drain the decoder after each.
    short left[1152 * 2], right[1152 * 2];
    std::vector<unsigned char> data(mp3.begin(), mp3.end());
    constexpr std::size_t kChunk = 512;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        const std::size_t len = std::min(kChunk, data.size() - at);
        int n = hip_decode1(hip, data.data() + at, len, left, right);
        // A call with no new bytes yields the next frame already buffered; 0 means the decoder
        // needs more input.
        while (n > 0) {
            for (int i = 0; i < n; ++i) out.push_back(left[i] / 32768.0f);
            n = hip_decode1(hip, data.data() + at, 0, left, right);
        }
        if (n < 0) {
            out.clear();
            break;
        }
    }
    hip_decode_exit(hip);
    return out;
}

double rmsDb(const Samples& s) {
    if (s.empty()) return -200.0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    // The tiny addend keeps silence from taking the log of zero: it reads -240 dB.
    return 20.0 * std::log10(std::sqrt(sum / s.size()) + 1e-12);
}

}  // namespace content
