/*
 * Turns requests for music, effects and spoken lines into SDL_mixer calls, and keeps an
 * AudioRecord of what was asked whether or not a device opened. Paths go through Impl::resolve();
 * music and effects are then decoded once and cached, while a spoken line is loaded at each start.
 * Effects take a free mixer channel and are found again by SoundId; lines have channel 0 to
 * themselves. Starting or ending a line changes record.musicDucked, from which the music's volume
 * is worked out. Without calls to advance() a line does not end by itself and a queued one does
 * not start.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "audio";
constexpr int kChannels = 32;
constexpr int kVoiceChannel = 0;      // reserved: effects never take it
constexpr float kDuckedMusic = 0.5f;  // the music's share of its volume under a line
bool gEngineAlive = false;

float clampUnit(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return std::min(v, 1.0f);
}

// Scales 0..1 to the mixer's 0..128, rounding to the nearest step: 0.4 gives 51.2 and so 51.
// Clamping first keeps a negative value from the mixer, which takes it as a query and changes
// nothing.
int mixerVolume(float unit) { return static_cast<int>(std::lround(clampUnit(unit) * MIX_MAX_VOLUME)); }

enum class MusicState { Stopped, Playing, Paused };

}  // namespace

// The mixer pointers in here are owned but not freed by the struct: ~AudioEngine frees them while
// the device is still open. Without a device the caches stay empty and voiceChunk stays null, yet
// the states and the record move on as if sound played.
struct AudioEngine::Impl {
    PathResolver resolver;
    bool device = false;
    bool sdlAudio = false;
    bool pitchWarned = false;

    std::unordered_map<std::string, Mix_Chunk*> effects;
    std::unordered_map<std::string, Mix_Music*> music;

    // Indexed by mixer channel. An entry outlives its sound, so an id found here counts only while
    // Mix_Playing() agrees, and the next effect on that channel overwrites it.
    struct Channel {
        SoundId id = 0;
        float gain = 1.0f;
    };
    std::vector<Channel> channels;
    SoundId nextId = 1;

    MusicState musicState = MusicState::Stopped;
    AudioRecord record;

    struct Line {
        std::string path;
        float seconds = 0.0f;
        float gain = 1.0f;
    };
    Mix_Chunk* voiceChunk = nullptr;  // the line playing, when there is a device
    bool voicePlaying = false;
    float voiceLeft = 0.0f;           // game time until the line ends
    float voiceGain = 1.0f;
    bool voiceWaiting = false;
    Line waiting;

    void applyMusicVolume() {
        if (!device) return;
        const float duck = record.musicDucked ? kDuckedMusic : 1.0f;
        Mix_VolumeMusic(mixerVolume(record.musicVolume * duck));
    }

    // Leaves voiceWaiting and the waiting line alone, since advance() still needs them afterwards;
    // stopVoice() and playVoice() clear the flag themselves.
    void endVoice() {
        if (device) Mix_HaltChannel(kVoiceChannel);
        if (voiceChunk) Mix_FreeChunk(voiceChunk);
        voiceChunk = nullptr;
        voicePlaying = false;
        voiceLeft = 0.0f;
        record.musicDucked = false;
        applyMusicVolume();
    }

    bool startVoice(const Line& line) {
        // Ends the old line before anything can fail, so every false below leaves the voice silent
        // and the music at its own volume.
        endVoice();
        const std::string full = resolve(line.path);
        if (full.empty()) return false;
        if (!device) {
            if (!readable(full)) {
                DL_LOGW(kTag, "cannot read line \"%s\"", line.path.c_str());
                return false;
            }
        } else {
            voiceChunk = Mix_LoadWAV(full.c_str());
            if (!voiceChunk) {
                DL_LOGW(kTag, "cannot load line \"%s\": %s", line.path.c_str(), Mix_GetError());
                return false;
            }
            voiceGain = clampUnit(line.gain);
            Mix_Volume(kVoiceChannel, mixerVolume(voiceGain * record.voiceVolume));
            if (Mix_PlayChannel(kVoiceChannel, voiceChunk, 0) < 0) {
                DL_LOGW(kTag, "cannot play line \"%s\": %s", line.path.c_str(), Mix_GetError());
                Mix_FreeChunk(voiceChunk);
                voiceChunk = nullptr;
                return false;
            }
        }
        voiceGain = clampUnit(line.gain);
        voicePlaying = true;
        DL_LOGI(kTag, "line \"%s\" starts (%.2f s)", line.path.c_str(), static_cast<double>(line.seconds));
        // Game time, not the length of the file, decides the end: a shorter length cuts the sound
        // off in endVoice(), a longer one keeps the music ducked after the sound has run out. A
        // negative length counts as 0, so the line ends at the next advance().
        voiceLeft = std::max(line.seconds, 0.0f);
        record.voice.push_back({line.path, voiceGain * record.voiceVolume, false});
        record.musicDucked = true;
        applyMusicVolume();
        return true;
    }

    // The file path of a resource path, or empty (logged) when it is not found.
    std::string resolve(const std::string& path) const {
        std::string full = path.empty() ? std::string() : (resolver ? resolver(path) : path);
        if (full.empty()) DL_LOGW(kTag, "sound not found: \"%s\"", path.c_str());
        return full;
    }

    // Without a device nothing decodes; a readable file is the best check there is.
    static bool readable(const std::string& full) {
        SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
        if (!rw) return false;
        SDL_RWclose(rw);
        return true;
    }

    // The cached or freshly decoded sound, or null (logged). Without a device nothing
    // decodes: returns null but sets found when the file is readable. kind names the
    // sound in log lines ("sound", "music"); decode returns null on failure.
    template <class Decoded, class Decode>
    Decoded* load(std::unordered_map<std::string, Decoded*>& cache, const std::string& path, const char* kind,
                  Decode decode, bool& found) {
        found = false;
        // The key is the resource path as asked, before resolving. A cached sound is therefore
        // kept after setPathResolver() changes the lookup, and two names for one file are decoded
        // twice.
        auto it = cache.find(path);
        if (it != cache.end()) {
            found = true;
            return it->second;
        }
        std::string full = resolve(path);
        if (full.empty()) return nullptr;
        if (!device) {
            found = readable(full);
            if (!found) DL_LOGW(kTag, "cannot read %s \"%s\"", kind, path.c_str());
            return nullptr;
        }
        Decoded* decoded = decode(full.c_str());
        if (!decoded) {
            DL_LOGW(kTag, "cannot load %s \"%s\": %s", kind, path.c_str(), Mix_GetError());
            return nullptr;
        }
        cache.emplace(path, decoded);
        found = true;
        return decoded;
    }

    // Decoded effect, or null (logged). Without a device returns null but sets found.
    Mix_Chunk* effect(const std::string& path, bool& found) {
        return load(effects, path, "sound", [](const char* file) { return Mix_LoadWAV(file); }, found);
    }

    Mix_Music* track(const std::string& path, bool& found) {
        return load(music, path, "music", [](const char* file) { return Mix_LoadMUS(file); }, found);
    }

    // The channel still playing that id, or -1. A sound that ended, or whose channel went to a
    // newer effect, no longer matches, so an old id does not stop the newer sound. Paused effects
    // still match, as Mix_Playing() counts them.
    int channelOf(SoundId id) const {
        if (id == 0 || !device) return -1;
        for (int c = 0; c < static_cast<int>(channels.size()); ++c)
            if (channels[c].id == id && Mix_Playing(c)) return c;
        return -1;
    }
};

AudioEngine::AudioEngine(PathResolver resolver) : impl_(std::make_unique<Impl>()) {
    assert(!gEngineAlive && "only one AudioEngine at a time");
    gEngineAlive = true;
    impl_->resolver = std::move(resolver);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DL_LOGW(kTag, "no audio: %s", SDL_GetError());
        return;
    }
    impl_->sdlAudio = true;
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) DL_LOGW(kTag, "no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        DL_LOGW(kTag, "cannot open the audio device: %s", Mix_GetError());
        return;
    }
    impl_->device = true;
    impl_->channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)));
    Mix_ReserveChannels(kVoiceChannel + 1);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
}

AudioEngine::~AudioEngine() {
    // Playback stops first, then chunks and tracks are freed, and the device closes last, since
    // the mixer must not read freed sound data and the frees belong before Mix_CloseAudio().
    if (impl_->device) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        if (impl_->voiceChunk) Mix_FreeChunk(impl_->voiceChunk);
        for (auto& [path, m] : impl_->music) Mix_FreeMusic(m);
        for (auto& [path, chunk] : impl_->effects) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (impl_->sdlAudio) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    gEngineAlive = false;
}

void AudioEngine::setPathResolver(PathResolver resolver) { impl_->resolver = std::move(resolver); }

bool AudioEngine::hasDevice() const { return impl_->device; }

// --- music

void AudioEngine::preloadMusic(const std::string& path) {
    bool found = false;
    impl_->track(path, found);
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    // Runs before the lookup: when the new track is missing, the old one is still stopped and the
    // record shows no music.
    stopMusic();
    bool found = false;
    Mix_Music* m = impl_->track(path, found);
    if (!found) return;
    // A null track with found set means there is no device; the state and the record then go on as
    // if it played. For music the count is the number of plays, so 1 is once, whereas
    // Mix_PlayChannel() counts repeats and takes 0 for once.
    if (m && Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        DL_LOGW(kTag, "cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
        return;
    }
    impl_->musicState = MusicState::Playing;
    impl_->record.music = path;
    impl_->record.musicPaused = false;
}

void AudioEngine::stopMusic() {
    if (impl_->device) Mix_HaltMusic();
    impl_->musicState = MusicState::Stopped;
    impl_->record.music.clear();
    impl_->record.musicPaused = false;
}

void AudioEngine::pauseMusic() {
    if (impl_->musicState != MusicState::Playing) return;
    if (impl_->device) Mix_PauseMusic();
    impl_->musicState = MusicState::Paused;
    impl_->record.musicPaused = true;
}

void AudioEngine::resumeMusic() {
    if (impl_->musicState != MusicState::Paused) return;
    if (impl_->device) Mix_ResumeMusic();
    impl_->musicState = MusicState::Playing;
    impl_->record.musicPaused = false;
}

bool AudioEngine::isMusicPlaying() const {
    if (impl_->musicState != MusicState::Playing) return false;
    // Without a device a track has no end, so one started without looping counts as playing until
    // it is stopped or paused.
    return !impl_->device || Mix_PlayingMusic() != 0;
}

void AudioEngine::setMusicVolume(float volume) {
    impl_->record.musicVolume = clampUnit(volume);
    impl_->applyMusicVolume();
}

float AudioEngine::musicVolume() const { return impl_->record.musicVolume; }

// --- effects

void AudioEngine::preloadEffect(const std::string& path) {
    bool found = false;
    impl_->effect(path, found);
}

void AudioEngine::unloadEffect(const std::string& path) {
    auto it = impl_->effects.find(path);
    if (it == impl_->effects.end()) return;
    Mix_FreeChunk(it->second);  // halts the channels playing it
    impl_->effects.erase(it);
}

SoundId AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    bool found = false;
    Mix_Chunk* chunk = impl_->effect(path, found);
    // Found with a null chunk means no device: the effect still gets an id and a record entry, but
    // channelOf() finds nothing for that id.
    if (!found) return 0;
    if (pitch != 1.0f && !impl_->pitchWarned) {
        impl_->pitchWarned = true;
        DL_LOGD(kTag, "pitch %.3f is not supported; effects play at pitch 1.0", static_cast<double>(pitch));
    }
    gain = clampUnit(gain);
    SoundId id = impl_->nextId++;
    // 0 means nothing was played, so the counter skips it when it wraps.
    if (impl_->nextId == 0) impl_->nextId = 1;

    if (chunk) {
        int c = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (c < 0) {
            DL_LOGW(kTag, "cannot play sound \"%s\": %s", path.c_str(), Mix_GetError());
            return 0;
        }
        if (c >= static_cast<int>(impl_->channels.size())) impl_->channels.resize(static_cast<std::size_t>(c) + 1);
        impl_->channels[static_cast<std::size_t>(c)] = {id, gain};
        Mix_Volume(c, mixerVolume(gain * impl_->record.effectsVolume));
        // Only the side away from the sound is turned down: pan 0.5 gives left 128 (127.5 rounded)
        // and right 255, pan -0.25 gives left 255 and right 191. NaN is taken as the centre.
        float p = std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f);
        auto left = static_cast<Uint8>(std::lround(255.0f * (p > 0.0f ? 1.0f - p : 1.0f)));
        auto right = static_cast<Uint8>(std::lround(255.0f * (p < 0.0f ? 1.0f + p : 1.0f)));
        Mix_SetPanning(c, left, right);
    }
    impl_->record.effects.push_back({path, gain * impl_->record.effectsVolume, loop});
    return id;
}

void AudioEngine::stopEffect(SoundId id) {
    int c = impl_->channelOf(id);
    if (c >= 0) Mix_HaltChannel(c);
}

// The effects' channels: all but the spoken lines' own.
void AudioEngine::pauseAllEffects() {
    if (!impl_->device) return;
    // Goes channel by channel from 1, since Mix_Pause(-1) would take the spoken line too.
    for (int c = kVoiceChannel + 1; c < static_cast<int>(impl_->channels.size()); ++c) Mix_Pause(c);
}

void AudioEngine::resumeAllEffects() {
    if (!impl_->device) return;
    for (int c = kVoiceChannel + 1; c < static_cast<int>(impl_->channels.size()); ++c) Mix_Resume(c);
}

void AudioEngine::stopAllEffects() {
    if (!impl_->device) return;
    for (int c = kVoiceChannel + 1; c < static_cast<int>(impl_->channels.size()); ++c) Mix_HaltChannel(c);
}

bool AudioEngine::effectsPlaying() const {
    if (!impl_->device) return false;
    for (int c = kVoiceChannel + 1; c < static_cast<int>(impl_->channels.size()); ++c)
        if (Mix_Playing(c) && !Mix_Paused(c)) return true;
    return false;
}

void AudioEngine::setEffectsVolume(float volume) {
    impl_->record.effectsVolume = clampUnit(volume);
    if (!impl_->device) return;
    for (int c = 0; c < static_cast<int>(impl_->channels.size()); ++c) {
        if (c == kVoiceChannel) continue;
        // The stored gain lets a playing effect follow the new volume: gain 0.5 at volume 0.5
        // gives 0.25 and so 32 of 128.
        Mix_Volume(c, mixerVolume(impl_->channels[static_cast<std::size_t>(c)].gain * impl_->record.effectsVolume));
    }
}

float AudioEngine::effectsVolume() const { return impl_->record.effectsVolume; }

void AudioEngine::setVoiceVolume(float volume) {
    impl_->record.voiceVolume = clampUnit(volume);
    if (impl_->device) Mix_Volume(kVoiceChannel, mixerVolume(impl_->voiceGain * impl_->record.voiceVolume));
}

float AudioEngine::voiceVolume() const { return impl_->record.voiceVolume; }

// --- spoken lines

bool AudioEngine::playVoice(const std::string& path, float seconds, float gain) {
    impl_->voiceWaiting = false;
    return impl_->startVoice({path, seconds, gain});
}

void AudioEngine::queueVoice(const std::string& path, float seconds, float gain) {
    if (!impl_->voicePlaying) {
        playVoice(path, seconds, gain);
        return;
    }
    impl_->waiting = {path, seconds, gain};
    impl_->voiceWaiting = true;
}

void AudioEngine::stopVoice() {
    impl_->voiceWaiting = false;
    impl_->endVoice();
}

bool AudioEngine::isVoicePlaying() const { return impl_->voicePlaying; }

void AudioEngine::advance(float dt) {
    if (!impl_->voicePlaying) return;
    // With a 1 s line and a dt of 0.4 the remainder goes 0.6, 0.2, -0.2, and the third call ends
    // it. The overshoot of 0.2 is dropped: the waiting line starts with its full length.
    impl_->voiceLeft -= dt;
    if (impl_->voiceLeft > 0.0f) return;
    impl_->endVoice();
    if (impl_->voiceWaiting) {
        impl_->voiceWaiting = false;
        impl_->startVoice(impl_->waiting);
    }
}

const AudioRecord& AudioEngine::record() const { return impl_->record; }

}  // namespace engine
