// The game's voice: the spoken lines said by key (lesson-format/VoiceLines.h), for the
// children who cannot read yet.
//
//     Speaker::say(lessonformat::kVoiceExit);          // now, stopping the line that plays
//     Speaker::sayNext(lessonformat::voiceColourKey(category, name));  // after it
//     Speaker::praise();                               // the next praise line in turn
//
// The lines come from the resource root's "voice/<language>/lines.txt": the device
// language's (the host bridge's language query) when the build has that folder, else
// English; a line the language leaves out is said in English. The audio engine plays them
// one at a time at the effects volume (so the sound switch silences them) with the music
// ducked; the setting "voiceOn_Off" (default true) turns the voice alone off. A missing
// table or line costs one log line and the game goes on silent. Main thread only.
#pragma once

#include <string>

namespace engine {
class FileSystem;
}

class Speaker {
public:
    // Says the line now; the line that plays stops. The same line asked again in the same
    // frame (a card picked and its lesson opened at once) is said once.
    static void say(const std::string& key);
    // Says the line when the one that plays has ended (at once when none plays): a screen
    // that opens after a line finishes it before speaking.
    static void sayNext(const std::string& key);
    // The next of the praise lines, in turn, so that the same words never come twice in a row.
    static void praise();

    // The voice's own switch, persisted under "voiceOn_Off".
    static bool isVoiceOn();
    static void setVoiceOn(bool on);

    // The language whose folder the lines come from: `deviceLanguage` ("de", "pt-BR",
    // "EN_us") reduced to its lower-case language code when the resources have its table,
    // else "en".
    static std::string chooseLanguage(const std::string& deviceLanguage, const engine::FileSystem& files);

    // The path and text a key is said with in the current language, for tests and the
    // log; empty when there is no such line.
    static std::string pathOf(const std::string& key);
    static std::string textOf(const std::string& key);
    // The path a key is said with when the lines come from `language`: its own line, else
    // the English one; empty when neither has it.
    static std::string pathIn(const std::string& language, const std::string& key);
};
