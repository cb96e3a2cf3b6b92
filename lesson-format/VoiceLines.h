// The spoken lines: their keys and where the content builder writes them, relative to
// the resource root. Each language has a folder named by its code ("en", "de"):
//   voice/<language>/lines.txt      one line per spoken line: KEY <tab> SECONDS <tab> TEXT
//   voice/<language>/<KEY>.mp3      the line spoken (mono MP3)
// SECONDS is the line's length as a decimal number. English is always complete; another
// language may leave keys out, and the game says those in English.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lessonformat {

inline constexpr const char* kVoiceFallbackLanguage = "en";

inline std::string voiceFolder(const std::string& language) { return "voice/" + language + "/"; }
inline std::string voiceTable(const std::string& language) { return voiceFolder(language) + "lines.txt"; }
inline std::string voiceFile(const std::string& language, const std::string& key) {
    return voiceFolder(language) + key + ".mp3";
}

// Lines said by the screens.
inline constexpr const char* kVoiceWatch = "watch";                // the demonstration starts
inline constexpr const char* kVoiceFreeBoard = "free";             // the free drawing board opens
inline constexpr const char* kVoiceGallery = "gallery";            // the gallery opens with pictures
inline constexpr const char* kVoiceGalleryEmpty = "gallery.empty"; // ... and without any
inline constexpr const char* kVoiceExit = "exit";                  // the exit dialog opens
// Praise: "praise.1", "praise.2", ... without gaps, said in turn.
inline constexpr std::string_view kVoicePraisePrefix = "praise.";
inline constexpr int kVoiceMinPraise = 2;

// Every fixed key a language's table must have (English) or may have.
inline constexpr std::array<const char*, 5> kVoiceFixedKeys{kVoiceWatch, kVoiceFreeBoard, kVoiceGallery,
                                                            kVoiceGalleryEmpty, kVoiceExit};

inline std::string voicePraiseKey(int n) { return std::string(kVoicePraisePrefix) + std::to_string(n); }

// A lesson picture's lines: its name ("The cat!"), the trace tab's prompt and the
// colouring board's prompt. `category` is the folder name ("classification1").
inline std::string voicePictureNameKey(const std::string& category, const std::string& name) {
    return "name." + category + "." + name;
}
inline std::string voiceTraceKey(const std::string& category, const std::string& name) {
    return "trace." + category + "." + name;
}
inline std::string voiceColourKey(const std::string& category, const std::string& name) {
    return "colour." + category + "." + name;
}

// A language code as a folder name: two or three lower-case letters.
inline bool isVoiceLanguage(std::string_view code) {
    if (code.size() < 2 || code.size() > 3) return false;
    for (char c : code)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace lessonformat
