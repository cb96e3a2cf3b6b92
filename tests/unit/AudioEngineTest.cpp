/*
 * Drives a real AudioEngine on SDL's dummy audio driver, so effects, music and spoken lines are
 * checked without a sound card. The fixture gives each test a new engine whose resolver looks
 * names up in a folder of the test's own, filled beforehand with generated sounds. Results are
 * read from the engine's getters and its record(), from the captured log and, for channels and
 * music volume, straight from SDL_mixer. Spoken lines are timed by the seconds passed to
 * advance(), so no test has to sleep.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::ScopedLogCapture;

namespace {

// WAV fields are little-endian, so the low byte goes first: 0x2000 becomes 00 20.
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first and put16 orders the bytes within it, so 44100 (0x0000AC44) becomes 44
// AC 00 00.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xffff));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit PCM WAV of a square wave, 0.1 s at 22050 Hz.
std::vector<std::uint8_t> tinyWav() {
    // 22050 / 10 = 2205 samples, or 4410 bytes of data behind a 44-byte header. The long-line test
    // at the end relies on both sizes.
    const std::uint32_t rate = 22050, samples = rate / 10;
    std::vector<std::uint8_t> b;
    // Copies exactly four characters and no terminating zero, which is why "fmt " needs its
    // trailing space.
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts everything after its own field: 36 more header bytes and the samples,
    // here 36 + 4410 = 4446.
    put32(b, 36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, rate);
    // Bytes per second: one channel of two bytes per sample. The next two fields are the bytes per
    // sample frame (2) and the bits per sample (16), and must agree with it.
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    tag("data");
    put32(b, samples * 2);
    // The level flips every 50 samples, a period of 100 samples or about 220 Hz. As signed 16-bit
    // values the two levels are 8192 and -8192.
    for (std::uint32_t i = 0; i < samples; ++i) put16(b, (i / 50) % 2 ? 0x2000 : 0xe000);
    return b;
}

// Twenty MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) of silence.
std::vector<std::uint8_t> tinyMp3() {
    std::vector<std::uint8_t> b;
    for (int f = 0; f < 20; ++f) {
        // A frame's length follows from its header: 144 * 128000 / 44100 = 417.9, cut to 417 as
        // the padding bit is off. With another length the next header would not stand where a
        // decoder expects it.
        std::vector<std::uint8_t> frame(417, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        frame[3] = 0x64;
        b.insert(b.end(), frame.begin(), frame.end());
    }
    return b;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the engine is built, since SDL reads the variable when audio is opened.
        // The 1 overrides a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // One folder per test: CTest runs the tests in parallel processes.
        dir_ = fs::path(DL_TEST_BINARY_DIR) / "audio-fixtures" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // write() opens files but creates no folders, so this has to come first.
        fs::create_directories(dir_ / "sounds");
        write("sounds/click.wav", tinyWav());
        write("sounds/tune.mp3", tinyMp3());
        // The file exists but cannot be decoded, so it fails later than a missing one, which the
        // resolver already turns away.
        std::string garbage = "this is not a sound";
        write("sounds/broken.mp3", std::vector<std::uint8_t>(garbage.begin(), garbage.end()));
        // Resolves inside the fixture folder, like the file system's search path.
        audio_ = std::make_unique<AudioEngine>([this](const std::string& p) {
            // For an empty name this is the fixture folder itself, which exists, so the resolver
            // does not answer with an empty string there.
            fs::path full = dir_ / p;
            return fs::exists(full) ? full.string() : std::string();
        });
    }

    // Replaces a file left by an earlier run. Binary mode keeps the bytes as they are.
    void write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir_ / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
    // The resolver inside holds the fixture's this pointer. Being declared after dir_, the engine
    // is destroyed before the path that the resolver reads.
    std::unique_ptr<AudioEngine> audio_;
};

TEST_F(AudioEngineTest, DummyDriverOpensTheDevice) { EXPECT_TRUE(audio_->hasDevice()); }

TEST_F(AudioEngineTest, MissingOrBrokenSoundLogsAndPlaysNothing) {
    // Three ways to fail: no such file, a file that is no sound, and no name at all.
    for (const char* path : {"sounds/none.mp3", "sounds/broken.mp3", ""}) {
        SCOPED_TRACE(path);
        // A new capture per path, so that messages about one path cannot satisfy the check for the
        // next.
        ScopedLogCapture log;
        EXPECT_EQ(audio_->playEffect(path), 0u);
        audio_->playMusic(path, true);
        EXPECT_FALSE(audio_->isMusicPlaying());
        auto lines = log.lines();
        // At least one line for the effect and one for the music.
        ASSERT_GE(lines.size(), 2u);
        for (const auto& l : lines) EXPECT_EQ(l.tag, "audio");
    }
    EXPECT_TRUE(audio_->record().effects.empty());
    EXPECT_TRUE(audio_->record().music.empty());
}

TEST_F(AudioEngineTest, EffectsAreRecordedWithTheirEffectiveVolume) {
    struct Case {
        float effectsVolume, gain, expected;
    };
    // The recorded volume is the clamped effects volume times the gain, clamped again: 0.5 * 0.5 =
    // 0.25, while 2.0 becomes 1.0 and 1.0 * 3.0 is cut to 1.0.
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.25f}, {2.0f, 3.0f, 1.0f}};
    audio_->preloadEffect("sounds/click.wav");
    for (const Case& c : cases) {
        audio_->setEffectsVolume(c.effectsVolume);
        // A silent effect still gets a non-zero id, as 0 is the answer for a sound that failed.
        EXPECT_NE(audio_->playEffect("sounds/click.wav", false, 1.0f, 0.0f, c.gain), 0u);
    }
    const auto& effects = audio_->record().effects;
    ASSERT_EQ(effects.size(), std::size(cases));
    for (std::size_t i = 0; i < effects.size(); ++i) {
        EXPECT_EQ(effects[i].path, "sounds/click.wav");
        EXPECT_FLOAT_EQ(effects[i].volume, cases[i].expected);
    }
    EXPECT_FLOAT_EQ(audio_->record().effectsVolume, 1.0f);  // clamped from 2.0
}

TEST_F(AudioEngineTest, EffectIdsAreDistinctAndStoppable) {
    // Looped, so it cannot run out by itself before stopEffect() is called.
    engine::SoundId a = audio_->playEffect("sounds/click.wav", true, 1.0f, -1.0f, 1.0f);
    engine::SoundId b = audio_->playEffect("sounds/tune.mp3", false, 1.0f, 1.0f, 1.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    audio_->stopEffect(a);
    audio_->stopEffect(a);  // already stopped: ignored
    audio_->stopEffect(0);
    audio_->pauseAllEffects();
    audio_->resumeAllEffects();
    // The record is a history of what was started: stopping an effect does not take it out.
    EXPECT_EQ(audio_->record().effects.size(), 2u);
    EXPECT_TRUE(audio_->record().effects[0].loop);
}

TEST_F(AudioEngineTest, OtherPitchPlaysAndLogsOnce) {
    ScopedLogCapture log;
    // Two pitches, both different from the normal 1.0, share a single log line, and both sounds
    // still play.
    EXPECT_NE(audio_->playEffect("sounds/click.wav", false, 1.5f), 0u);
    EXPECT_NE(audio_->playEffect("sounds/click.wav", false, 0.5f), 0u);
    EXPECT_EQ(log.count("pitch"), 1u);
}

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
    // Both formats go through the whole cycle, and the second pass also shows that music can start
    // again after a stop.
    for (const char* path : {"sounds/click.wav", "sounds/tune.mp3"}) {
        SCOPED_TRACE(path);
        audio_->preloadMusic(path);
        audio_->playMusic(path, true);
        EXPECT_TRUE(audio_->isMusicPlaying());
        EXPECT_EQ(audio_->record().music, path);

        audio_->pauseMusic();
        // Paused music counts as not playing but stays in the record, which is what tells a pause
        // from a stop.
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_TRUE(audio_->record().musicPaused);
        EXPECT_EQ(audio_->record().music, path);

        audio_->resumeMusic();
        EXPECT_TRUE(audio_->isMusicPlaying());
        EXPECT_FALSE(audio_->record().musicPaused);

        audio_->stopMusic();
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_TRUE(audio_->record().music.empty());
        audio_->resumeMusic();  // nothing to resume
        EXPECT_FALSE(audio_->isMusicPlaying());
    }
}

TEST_F(AudioEngineTest, VolumesAreClampedAndRecorded) {
    // Paired with out by index: -1.0 is raised to 0.0 and 7.0 is cut to 1.0.
    const float in[] = {0.0f, 0.3f, 1.0f, -1.0f, 7.0f};
    const float out[] = {0.0f, 0.3f, 1.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < std::size(in); ++i) {
        audio_->setMusicVolume(in[i]);
        audio_->setEffectsVolume(in[i]);
        EXPECT_FLOAT_EQ(audio_->musicVolume(), out[i]);
        EXPECT_FLOAT_EQ(audio_->record().musicVolume, out[i]);
        EXPECT_FLOAT_EQ(audio_->effectsVolume(), out[i]);
    }
}

// Spoken lines: one at a time, for the length given, with the music ducked meanwhile.
TEST_F(AudioEngineTest, ALineStopsTheLastAndDucksTheMusicUntilItsTimeIsUp) {
    audio_->playMusic("sounds/tune.mp3", true);
    audio_->setMusicVolume(0.8f);
    EXPECT_FALSE(audio_->record().musicDucked);

    EXPECT_TRUE(audio_->playVoice("sounds/click.wav", 0.5f));
    EXPECT_TRUE(audio_->isVoicePlaying());
    EXPECT_TRUE(audio_->record().musicDucked);
    EXPECT_FLOAT_EQ(audio_->musicVolume(), 0.8f) << "ducking leaves the setting alone";
    // Passing -1 asks for the volume without changing it. Ducking halves the setting: 0.8 * 0.5 =
    // 0.4, and 0.4 * 128 = 51.2 is cut to 51.
    EXPECT_EQ(Mix_VolumeMusic(-1), 51) << "0.4 of the mixer's 128";
    audio_->setMusicVolume(1.0f);  // the sound switch, while a line plays
    // A setting changed during a line is ducked as well: 1.0 * 0.5 * 128 = 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    audio_->advance(0.3f);
    EXPECT_TRUE(audio_->playVoice("sounds/tune.mp3", 0.5f));  // stops the first
    // The first line had 0.2 s left when it was replaced, so a clock carried over from it would
    // end the second line here. Counted afresh, 0.2 s of its 0.5 s remain, and the next 0.25 s use
    // them up.
    audio_->advance(0.3f);
    EXPECT_TRUE(audio_->isVoicePlaying()) << "the second line counts from its own start";
    audio_->advance(0.25f);
    EXPECT_FALSE(audio_->isVoicePlaying());
    EXPECT_FALSE(audio_->record().musicDucked);
    EXPECT_EQ(Mix_VolumeMusic(-1), 128);

    const auto& voice = audio_->record().voice;
    ASSERT_EQ(voice.size(), 2u);
    EXPECT_EQ(voice[0].path, "sounds/click.wav");
    EXPECT_EQ(voice[1].path, "sounds/tune.mp3");
    EXPECT_TRUE(audio_->record().effects.empty()) << "lines are not effects";
}

TEST_F(AudioEngineTest, AQueuedLineWaitsForTheOnePlayingAndTheLastQueuedWins) {
    audio_->queueVoice("sounds/click.wav", 0.5f);  // nothing plays: at once
    EXPECT_TRUE(audio_->isVoicePlaying());
    audio_->queueVoice("sounds/tune.mp3", 0.4f);
    audio_->queueVoice("sounds/click.wav", 0.2f);  // replaces the waiting one
    // A waiting line enters the record only once it starts.
    EXPECT_EQ(audio_->record().voice.size(), 1u);
    // Exactly the first line's length: it ends and the waiting line starts within the same call,
    // so the music stays ducked between them.
    audio_->advance(0.5f);
    ASSERT_EQ(audio_->record().voice.size(), 2u);
    EXPECT_EQ(audio_->record().voice[1].path, "sounds/click.wav");
    EXPECT_TRUE(audio_->record().musicDucked);
    audio_->advance(0.2f);
    EXPECT_FALSE(audio_->isVoicePlaying());

    // stopVoice() forgets the waiting line too.
    audio_->playVoice("sounds/click.wav", 0.5f);
    audio_->queueVoice("sounds/tune.mp3", 0.5f);
    audio_->stopVoice();
    EXPECT_FALSE(audio_->record().musicDucked);
    // Longer than either line, so a waiting line that had survived would have started and made a
    // fourth entry.
    audio_->advance(1.0f);
    EXPECT_EQ(audio_->record().voice.size(), 3u);
    EXPECT_FALSE(audio_->isVoicePlaying());
}

TEST_F(AudioEngineTest, LinesPlayAtTheVoiceVolumeWhateverTheEffectsVolume) {
    struct Case {
        float voiceVolume, effectsVolume, gain, expected;
    };
    // The expected value is the clamped voice volume times the gain, with no part for the effects
    // volume. The last case shows that clamping comes first: 2.0 becomes 1.0, and 1.0 * 0.5 = 0.5.
    const Case cases[] = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.5f, 0.25f},
                          {1.0f, 0.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        audio_->setVoiceVolume(c.voiceVolume);
        audio_->setEffectsVolume(c.effectsVolume);
        EXPECT_TRUE(audio_->playVoice("sounds/click.wav", 0.1f, c.gain));
    }
    const auto& voice = audio_->record().voice;
    ASSERT_EQ(voice.size(), std::size(cases));
    for (std::size_t i = 0; i < voice.size(); ++i) EXPECT_FLOAT_EQ(voice[i].volume, cases[i].expected);
}

TEST_F(AudioEngineTest, AMissingLineLogsStopsTheLastAndPlaysNothing) {
    // Still sounding when the first bad path is asked for, so the loop's first pass shows that a
    // failed line ends the one before it.
    audio_->playVoice("sounds/click.wav", 1.0f);
    for (const char* path : {"voice/en/none.mp3", "sounds/broken.mp3"}) {
        SCOPED_TRACE(path);
        ScopedLogCapture log;
        EXPECT_FALSE(audio_->playVoice(path, 1.0f));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(audio_->isVoicePlaying());
        EXPECT_FALSE(audio_->record().musicDucked);
    }
    EXPECT_EQ(audio_->record().voice.size(), 1u);
}

TEST_F(AudioEngineTest, StoppingEveryEffectLeavesTheLineSpeakingAndEndsTheEffectsSounding) {
    // A long line: 2 s of the square wave.
    std::vector<std::uint8_t> wav = tinyWav();
    for (int i = 0; i < 19; ++i) wav.insert(wav.end(), wav.begin() + 44, wav.begin() + 44 + 4410);
    // The two size fields have to follow the longer data, or a decoder would stop after the first
    // 0.1 s. Offset 40 holds the data size and offset 4 the RIFF size, 36 larger, both written low
    // byte first.
    const std::uint32_t data = static_cast<std::uint32_t>(wav.size() - 44);
    for (int i = 0; i < 4; ++i) {
        wav[40 + i] = static_cast<std::uint8_t>(data >> (8 * i));
        wav[4 + i] = static_cast<std::uint8_t>((data + 36) >> (8 * i));
    }
    write("sounds/line.wav", wav);
    ASSERT_TRUE(audio_->playVoice("sounds/line.wav", 2.0f));
    EXPECT_FALSE(audio_->effectsPlaying()) << "a line is no effect";
    audio_->playEffect("sounds/click.wav", true);
    // -1 counts all channels: the line and the looping effect.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_TRUE(audio_->effectsPlaying());
    audio_->pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 1) << "the effect alone";
    // SDL_mixer still counts a paused channel as playing, so effectsPlaying() has to tell the two
    // apart.
    EXPECT_FALSE(audio_->effectsPlaying()) << "paused";
    audio_->resumeAllEffects();
    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->effectsPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The line sounds on channel 0, which stopping the effects must pass over.
    EXPECT_EQ(Mix_Playing(0), 1) << "the line still speaks";
    audio_->stopVoice();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
