// The spoken lines, synthesised: every line of every language's text source becomes
// voice/<language>/<KEY>.mp3 and a row of voice/<language>/lines.txt
// (lesson-format/VoiceLines.h).
//
// Speech: Festival with the HTS voice festvox-us-slt-hts at 0.8 of its pace, for small
// children; where Festival or that voice is missing, or for a language it cannot speak,
// espeak-ng (with a warning). Then sox, in two passes: resampled to 22.05 kHz, rumble
// filtered out, the silence before and after trimmed and the level evened out within the
// line by a compander; then every line lifted to -16 dBFS RMS, the loudness of the sound
// effects, with its peaks below -1.5 dBFS. The builder encodes it as mono MP3 at
// 32 kbit/s (libmp3lame).
// Every step is deterministic (sox runs repeatable and without dither), so the same text
// gives the same bytes.
//
// Cache: each line's MP3 is kept in `cacheDir` under a hash of its text and of the
// whole recipe (synthesiser, voice, pace, sox effects, encoding); a line whose text did
// not change is copied from there instead of being spoken again.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/Lesson.h"

namespace content {

struct VoiceBuildReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int lines = 0;        // lines written
    int synthesised = 0;  // of them, spoken now (the rest came from the cache)
};

VoiceBuildReport buildVoice(const std::string& root, const std::string& sourceDir,
                            const std::vector<Category>& categories, const std::string& cacheDir, int threads);

}  // namespace content
