#include "content/builder/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <lame/lame.h>

namespace content {

void addTone(Samples& out, const Tone& t, bool wrap) {
    const std::size_t n = static_cast<std::size_t>(t.length * kSampleRate);
    const std::size_t first = static_cast<std::size_t>(t.start * kSampleRate);
    if (!wrap && out.size() < first + n) out.resize(first + n, 0.0f);
    const double f1 = t.freqEnd > 0 ? t.freqEnd : t.freq;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kSampleRate;
        const double f = t.freq + (f1 - t.freq) * (time / t.length);
        phase += 2 * std::numbers::pi * f / kSampleRate;
        double env = std::min(1.0, time / t.attack) * std::exp(-time / t.decay);
        const double tail = t.length - time;  // no click at the end
        if (tail < 0.01) env *= tail / 0.01;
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
    double lp = 0, a = std::clamp(brightness, 0.02, 1.0);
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
    double sum = 0, peak = 0;
    for (float v : s) { sum += double(v) * v; peak = std::max(peak, double(std::fabs(v))); }
    const double rms = std::sqrt(sum / s.size());
    if (rms <= 0) return;
    double gain = std::pow(10.0, targetRmsDb / 20.0) / rms;
    const double maxPeak = std::pow(10.0, -1.0 / 20.0);
    if (peak * gain > maxPeak) gain = maxPeak / peak;
    for (float& v : s) v = static_cast<float>(v * gain);
    if (fadeEnd) {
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

std::vector<std::uint8_t> encodeMp3(const Samples& s, int kbps) {
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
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
