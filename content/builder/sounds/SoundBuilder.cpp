#include "content/builder/sounds/SoundBuilder.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "content/builder/common/Output.h"
#include "content/builder/sounds/Synth.h"
#include "lesson-format/Rewards.h"

namespace content {
namespace {

// Equal-tempered pitch of a MIDI note number.
double note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

constexpr double kEffectLoudness = -16.0;  // dBFS RMS, every effect alike
constexpr double kMusicLoudness = -21.0;   // the music sits under the effects
constexpr double kTouchLoudness = -22.0;   // the controls' touch sounds: soft, under the effects

// A bright two-note "pling" for the buttons.
Samples buttonReady() {
    Samples s;
    addTone(s, {0.00, 0.18, note(88), 0, 0.5, 0.002, 0.06, 0.3});
    addTone(s, {0.06, 0.30, note(93), 0, 0.6, 0.002, 0.09, 0.3});
    return s;
}

// A camera: the shutter's click, the mirror's softer clack.
Samples cameraShutter() {
    Samples s;
    addNoise(s, 0.00, 0.06, 0.9, 0.008, 0.9, 7);
    addTone(s, {0.00, 0.03, 2400, 1800, 0.2, 0.001, 0.01, 0});
    addNoise(s, 0.08, 0.12, 0.7, 0.025, 0.25, 11);
    addTone(s, {0.08, 0.08, 180, 120, 0.3, 0.001, 0.02, 0});
    s.resize(static_cast<std::size_t>(0.32 * kSampleRate), 0.0f);
    return s;
}

// The logo's welcome: a glockenspiel arpeggio up to the octave.
Samples logoWelcome() {
    Samples s;
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addTone(s, {0.13 * i, 0.9, note(notes[i] + 12), 0, 0.4, 0.002, 0.25, 0.45});
    addTone(s, {0.52, 1.0, note(88), 0, 0.25, 0.002, 0.35, 0.45});
    return s;
}

// The box opens: a springy "boing" with a little pop.
Samples boxPop() {
    Samples s;
    addNoise(s, 0.0, 0.05, 0.5, 0.01, 0.5, 3);
    addTone(s, {0.01, 0.45, 200, 620, 0.7, 0.003, 0.2, 0.15});
    addTone(s, {0.20, 0.35, 520, 780, 0.3, 0.003, 0.15, 0.15});
    return s;
}

// The figure appears: a sparkle of high bell notes.
Samples sparkle() {
    Samples s;
    const int pent[] = {84, 86, 88, 91, 93, 96, 98, 100};
    const int order[] = {0, 2, 4, 3, 5, 7, 6, 4, 5, 7};
    for (int i = 0; i < 10; ++i)
        addTone(s, {0.08 * i, 0.7, note(pent[order[i]]), 0, 0.22 + 0.02 * (i % 3), 0.002, 0.2, 0.5});
    addTone(s, {0.85, 1.0, note(96), 0, 0.3, 0.002, 0.4, 0.5});
    return s;
}

// A gentle tune in C major that loops without a seam: every note's tail wraps around.
Samples musicLoop() {
    constexpr double beat = 0.6;  // 100 beats a minute
    constexpr int bars = 16;
    Samples s(static_cast<std::size_t>(bars * 4 * beat * kSampleRate), 0.0f);
    // Chords: C, Am, F, G, twice per eight bars.
    const int roots[4] = {48, 45, 41, 43};
    const int thirds[4] = {4, 3, 4, 4};
    // Melody: scale steps of C major pentatonic, two per beat, -1 rests.
    const int melody[4][8] = {{4, 5, 7, 5, 4, 2, 4, -1}, {2, 4, 5, 4, 2, 0, 2, -1},
                              {0, 2, 4, 2, 0, -2, 0, -1}, {2, 4, 5, 7, 5, 4, 2, -1}};
    const int pentatonic[] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = (bar / 2) % 4;
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; b += 2)
            addTone(s, {t0 + b * beat, 1.2, note(roots[c]), 0, 0.35, 0.01, 0.5, 0.1}, true);
        for (int voice : {0, thirds[c], 7})
            addTone(s, {t0, 2.4, note(roots[c] + 12 + voice), 0, 0.08, 0.08, 1.0, 0.05}, true);
        const int* m = melody[(bar / 2) % 4];
        for (int i = 0; i < 4; ++i) {
            const int step = m[(bar % 2) * 4 + i];
            if (step < 0) continue;
            const int idx = std::clamp(step + 2, 0, 9);
            addTone(s, {t0 + i * beat, 0.9, note(pentatonic[idx] + 12), 0, 0.22, 0.004, 0.3, 0.4}, true);
            if (bar % 4 == 3 && i < 3)  // a passing note before the phrase turns
                addTone(s, {t0 + (i + 0.5) * beat, 0.6, note(pentatonic[std::clamp(idx + 1, 0, 9)] + 12), 0, 0.14, 0.004, 0.2, 0.4}, true);
        }
    }
    return s;
}

// ---- The controls' touch sounds: short and soft, each its own shape.

// A light wooden tick.
Samples touchTap() {
    Samples s;
    addTone(s, {0.00, 0.07, 1320, 990, 0.5, 0.001, 0.018, 0.1});
    addNoise(s, 0.00, 0.02, 0.15, 0.004, 0.5, 21);
    s.resize(static_cast<std::size_t>(0.09 * kSampleRate), 0.0f);
    return s;
}

// A round "bloop" that slides up.
Samples touchPick() {
    Samples s;
    addTone(s, {0.00, 0.16, 420, 880, 0.6, 0.004, 0.07, 0.08});
    return s;
}

// A soft slide down, as if taking something back.
Samples touchUndo() {
    Samples s;
    addTone(s, {0.00, 0.20, 760, 360, 0.6, 0.004, 0.09, 0.08});
    return s;
}

// A brush's swish: dark noise that swells and fades.
Samples touchClear() {
    Samples s;
    for (int i = 0; i < 5; ++i) addNoise(s, 0.03 * i, 0.2, 0.12 + 0.05 * (i < 3 ? i : 4 - i), 0.05, 0.12, 31 + i);
    addTone(s, {0.02, 0.25, 300, 180, 0.1, 0.02, 0.1, 0.0});
    return s;
}

// Two soft notes up: yes.
Samples touchYes() {
    Samples s;
    addTone(s, {0.00, 0.16, note(76), 0, 0.45, 0.003, 0.06, 0.2});
    addTone(s, {0.08, 0.24, note(83), 0, 0.5, 0.003, 0.08, 0.2});
    return s;
}

// Two soft notes down: no, close.
Samples touchNo() {
    Samples s;
    addTone(s, {0.00, 0.16, note(79), 0, 0.45, 0.003, 0.06, 0.2});
    addTone(s, {0.08, 0.24, note(72), 0, 0.5, 0.003, 0.08, 0.2});
    return s;
}

// ---- The finish moments.

// A finished trace: a quick rising fanfare into a bright held chord with glints, 1.6 s.
Samples rewardCheer() {
    Samples s;
    const int run[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) addTone(s, {0.09 * i, 0.5, note(run[i]), 0, 0.35, 0.003, 0.16, 0.35});
    for (int n : {84, 88, 91, 96}) addTone(s, {0.38, 1.2, note(n), 0, 0.22, 0.01, 0.45, 0.3});
    const int glints[] = {100, 103, 98, 105, 100, 108};
    for (int i = 0; i < 6; ++i) addTone(s, {0.45 + 0.13 * i, 0.4, note(glints[i]), 0, 0.1, 0.002, 0.1, 0.5});
    addNoise(s, 0.36, 0.5, 0.08, 0.15, 0.9, 41);
    s.resize(static_cast<std::size_t>(1.6 * kSampleRate), 0.0f);
    return s;
}

// A finished trace group: a bell on the pentatonic step `step` (0..3) above C6.
Samples rewardChime(int step) {
    const int notes[lessonformat::kGroupChimes] = {84, 86, 88, 91};
    Samples s;
    addTone(s, {0.00, 0.8, note(notes[step]), 0, 0.5, 0.002, 0.28, 0.5});
    addTone(s, {0.00, 0.5, note(notes[step] + 12), 0, 0.12, 0.002, 0.12, 0.2});
    return s;
}
Samples rewardChime1() { return rewardChime(0); }
Samples rewardChime2() { return rewardChime(1); }
Samples rewardChime3() { return rewardChime(2); }
Samples rewardChime4() { return rewardChime(3); }

// A finished demonstration: two bell notes and a twinkle of high glints, 1.2 s.
Samples rewardSparkle() {
    Samples s;
    addTone(s, {0.00, 0.9, note(88), 0, 0.4, 0.002, 0.3, 0.5});
    addTone(s, {0.12, 1.0, note(96), 0, 0.4, 0.002, 0.35, 0.5});
    const int glints[] = {103, 100, 107, 105, 108};
    for (int i = 0; i < 5; ++i) addTone(s, {0.2 + 0.1 * i, 0.35, note(glints[i]), 0, 0.12, 0.002, 0.08, 0.5});
    s.resize(static_cast<std::size_t>(1.2 * kSampleRate), 0.0f);
    return s;
}

struct SoundJob {
    std::string path;
    std::function<Samples()> make;
    bool music = false;
    double loudness = kEffectLoudness;
};

std::vector<SoundJob> jobs() {
    return {
        {"sounds/btnReady.mp3", buttonReady},
        {"sounds/paizhaosheng.wav", cameraShutter},
        {"Loading/sound/gb.mp3", logoWelcome},
        {"Loading/sound/plimo box.mp3", boxPop},
        {"Loading/sound/tivorandel.mp3", sparkle},
        {"sounds/GB.mp3", musicLoop, true, kMusicLoudness},
        {lessonformat::kTapSound, touchTap, false, kTouchLoudness},
        {lessonformat::kPickSound, touchPick, false, kTouchLoudness},
        {lessonformat::kUndoSound, touchUndo, false, kTouchLoudness},
        {lessonformat::kClearSound, touchClear, false, kTouchLoudness},
        {lessonformat::kYesSound, touchYes, false, kTouchLoudness},
        {lessonformat::kNoSound, touchNo, false, kTouchLoudness},
        {lessonformat::kCheerSound, rewardCheer},
        {lessonformat::kGroupChimeSounds[0], rewardChime1},
        {lessonformat::kGroupChimeSounds[1], rewardChime2},
        {lessonformat::kGroupChimeSounds[2], rewardChime3},
        {lessonformat::kGroupChimeSounds[3], rewardChime4},
        {lessonformat::kDemonstrationChimeSound, rewardSparkle},
    };
}

// The music's bit rate in the browser build: half the desktop's, for a menu that has to
// download before it plays (a soft synthesized tune, mono: 48 kbps keeps it clean).
constexpr int kWebMusicKbps = 48;

std::string buildOne(const std::string& root, const SoundJob& job, bool forBrowser = false) {
    Samples s = job.make();
    evenOut(s, job.loudness, !job.music);
    const bool wav = job.path.size() > 4 && job.path.compare(job.path.size() - 4, 4, ".wav") == 0;
    const int kbps = job.music ? (forBrowser ? kWebMusicKbps : 96) : 128;
    std::vector<std::uint8_t> bytes = wav ? encodeWav(s) : encodeMp3(s, kbps);
    if (bytes.empty()) return job.path + ": encoding failed";
    return writeOutput(root, job.path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::string buildWebMusic(const std::string& root) {
    for (const SoundJob& j : jobs())
        if (j.music) {
            if (std::string e = buildOne(root, j, true); !e.empty()) return e;
        }
    return {};
}

std::vector<std::string> soundPaths() {
    std::vector<std::string> out;
    for (const SoundJob& j : jobs()) out.push_back(j.path);
    return out;
}

double soundLoudness(const std::string& path) {
    for (const SoundJob& j : jobs())
        if (j.path == path) return j.loudness;
    return 0.0;
}

std::vector<std::string> buildSounds(const std::string& root, int threads) {
    const std::vector<SoundJob> all = jobs();
    std::vector<std::string> errors;
    std::mutex m;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < all.size();) {
            std::string e = buildOne(root, all[i]);
            if (!e.empty()) {
                std::lock_guard<std::mutex> lock(m);
                errors.push_back(std::move(e));
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min<int>(threads, static_cast<int>(all.size())); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return errors;
}

}  // namespace content
