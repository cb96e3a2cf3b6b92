// The spoken lines' text sources: content/voice/<language>/lines.txt, one line each as
// KEY = TEXT, `#` starting a comment line. Read and checked against the keys the game
// says (lesson-format/VoiceLines.h) before anything is synthesised.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/Lesson.h"

namespace content {

struct VoiceLine {
    std::string key;
    std::string text;
    int line = 0;  // in the source, for messages
};

struct VoiceSource {
    std::string language;  // the folder's name: "en"
    std::string path;      // for messages
    std::vector<VoiceLine> lines;
};

// Every language folder under sourceDir/voice, English first. Errors name the file and
// line: an unknown or repeated key, an empty text, a control character, a folder that is
// not a language code, English missing a line the game says. `notes` gets one line per
// other language that leaves keys to English.
std::vector<VoiceSource> loadVoiceSources(const std::string& sourceDir, const std::vector<Category>& categories,
                                          std::vector<std::string>& errors, std::vector<std::string>& notes);

// The keys the game says for these lessons, without the praise lines.
std::vector<std::string> requiredVoiceKeys(const std::vector<Category>& categories);

}  // namespace content
