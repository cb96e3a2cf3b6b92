/*
 * Says lines by key: a key is looked up in a table read from the language's text file, and the
 * file path and length found there go to the audio engine. The table is loaded at the first lookup
 * and shared by the lookups after it, with English lines filling what a translation lacks. say()
 * and sayNext() differ only in whether the line is played at once or queued. praise() picks its
 * key from the audio engine's record and then goes through say().
 */
#include "game/voice/Speaker.h"

#include <cctype>
#include <charconv>
#include <unordered_map>

#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/base/RealText.h"
#include "engine/store/Settings.h"
#include "game/host/PlatformSystem.h"
#include "lesson-format/VoiceLines.h"

namespace {

constexpr const char* kTag = "voice";
constexpr const char* kVoiceSetting = "voiceOn_Off";

struct Line {
    std::string path;
    float seconds = 0.0f;
    std::string text;
};
using Table = std::unordered_map<std::string, Line>;

// The lines of one resource root, read at the first line said over it.
struct Lines {
    // `files` and `root` tell which resources the table was read from; currentLines() compares
    // both before using it again.
    const engine::FileSystem* files = nullptr;
    std::string root;
    std::string language;
    Table table;  // the language's lines over the English ones
    // Length of the unbroken run of praise keys from 1 that the table holds.
    int praise = 0;
};

// Reads "voice/<language>/lines.txt" into `into` (a row replaces one of the same key).
// False when there is no such table; a damaged row is logged and skipped.
bool readTable(const engine::FileSystem& files, const std::string& language, Table& into) {
    const std::string path = lessonformat::voiceTable(language);
    const std::optional<std::string> text = files.readFile(path);
    if (!text) return false;
    std::size_t at = 0, row = 0;
    while (at < text->size()) {
        std::size_t end = text->find('\n', at);
        // A last row without a newline is still read: `at` then becomes size + 1, which ends the
        // loop.
        if (end == std::string::npos) end = text->size();
        const std::string_view line(text->data() + at, end - at);
        at = end + 1;
        // Empty rows count too, so that the number in the log is the line number in the file.
        ++row;
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        // Without a first tab there is no second either, so testing tab2 alone covers both.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        float seconds = 0.0f;
        if (tab2 != std::string_view::npos) {
            // The engine's reader: the browser build's C++ library has no float from_chars.
            double read = 0.0;
            // A length outside 0 to 3600, both ends excluded, or an unreadable one leaves
            // `seconds` at 0, which the test below takes as a damaged row.
            if (engine::readReal(line.substr(tab1 + 1, tab2 - tab1 - 1), read) && read > 0.0 && read < 3600.0)
                seconds = static_cast<float>(read);
        }
        if (tab2 == std::string_view::npos || tab1 == 0 || seconds <= 0.0f) {
            DL_LOGW(kTag, "%s:%zu: not KEY <tab> SECONDS <tab> TEXT: skipped", path.c_str(), row);
            continue;
        }
        const std::string key(line.substr(0, tab1));
        // For "sun", tab, "1.2", tab, "The sun" the tabs are at 3 and 7: the key is characters 0
        // to 2, the length 4 to 6 and the text everything from 8, further tabs included.
        into[key] = {lessonformat::voiceFile(language, key), seconds, std::string(line.substr(tab2 + 1))};
    }
    return true;
}

// Stops at the first gap: with praise 1, 2 and 4 it gives 2, so each number up to the count has a
// line.
int countPraise(const Table& t) {
    int n = 0;
    while (t.count(lessonformat::voicePraiseKey(n + 1))) ++n;
    return n;
}

// The lines of `language` over the English ones.
Lines loadLines(const engine::FileSystem& files, const std::string& language) {
    Lines lines{&files, files.resourceRoot(), language, {}, 0};
    if (!readTable(files, lessonformat::kVoiceFallbackLanguage, lines.table))
        DL_LOGW(kTag, "no spoken lines (%s): the game stays silent",
                lessonformat::voiceTable(lessonformat::kVoiceFallbackLanguage).c_str());
    lines.praise = countPraise(lines.table);
    if (language != lessonformat::kVoiceFallbackLanguage) {
        Table own;
        // The result is not needed: a missing table leaves `own` empty and the English lines
        // stand.
        readTable(files, language, own);
        // Praise comes in one language: the translation's when it has any.
        if (const int n = countPraise(own); n > 0) {
            // With 5 English praises and 3 translated ones, 4 and 5 are erased here and 1 to 3 are
            // replaced by the merge below. Without this the turn could mix languages.
            for (int i = n + 1; i <= lines.praise; ++i) lines.table.erase(lessonformat::voicePraiseKey(i));
            lines.praise = n;
        }
        for (auto& [key, line] : own) lines.table[key] = std::move(line);
    }
    return lines;
}

const Lines* currentLines() {
    static Lines cache;
    if (!engine::hasContext() || !engine::context().files) return nullptr;
    const engine::FileSystem& files = *engine::context().files;
    // The device language is not compared, so a change of it takes effect only when the files or
    // their root change too. A reload replaces the table, so pointers from lineOf() should not be
    // kept.
    if (cache.files == &files && cache.root == files.resourceRoot()) return &cache;
    const std::string device = PlatformSystem::getInstance()->language();
    cache = loadLines(files, Speaker::chooseLanguage(device, files));
    DL_LOGI(kTag, "%zu lines in \"%s\" (device language \"%s\")", cache.table.size(), cache.language.c_str(),
            device.c_str());
    return &cache;
}

const Line* lineOf(const std::string& key) {
    const Lines* lines = currentLines();
    if (!lines) return nullptr;
    auto it = lines->table.find(key);
    return it == lines->table.end() ? nullptr : &it->second;
}

void speak(const std::string& key, bool afterTheLast) {
    if (!engine::hasContext()) return;
    engine::Context& services = engine::context();
    // Tested before the lookup, so a switched-off voice neither loads the table nor logs a missing
    // line.
    if (!services.audio || !Speaker::isVoiceOn()) return;
    const Line* line = lineOf(key);
    if (!line) {
        DL_LOGW(kTag, "no line \"%s\": nothing is said", key.c_str());
        return;
    }
    // A card picked and its lesson opened in the same frame ask for the name twice.
    static std::string lastPath;
    static unsigned long lastFrame = 0;
    // Without a stage the frame is 0 each time, so a repeat then counts as the same frame.
    const unsigned long frame = services.stage ? services.stage->frameCount() : 0;
    const auto& said = services.audio->record().voice;
    // A repeat is dropped only while the line still plays and is the last one in the audio
    // engine's record; if it has ended, or another was asked for since, it is said again.
    if (line->path == lastPath && frame == lastFrame && services.audio->isVoicePlaying() && !said.empty() &&
        said.back().path == line->path)
        return;
    lastPath = line->path;
    lastFrame = frame;
    DL_LOGI(kTag, afterTheLast ? "says \"%s\" after the line playing" : "says \"%s\"", line->text.c_str());
    if (afterTheLast) services.audio->queueVoice(line->path, line->seconds);
    else services.audio->playVoice(line->path, line->seconds);
}

}  // namespace

void Speaker::say(const std::string& key) { speak(key, false); }

void Speaker::sayNext(const std::string& key) { speak(key, true); }

void Speaker::praise() {
    const Lines* lines = currentLines();
    // currentLines() gives null without a context, so engine::context() is reached only when there
    // is one.
    if (!lines || lines->praise == 0 || !engine::context().audio) {
        DL_LOGW(kTag, "no praise lines: nothing is said");
        return;
    }
    // The turn after the praise said last in this run: read back from what the audio engine
    // was asked, so that the same run always praises with the same words.
    int last = 0;
    const auto& said = engine::context().audio->record().voice;
    // Walks from the newest line back and stops at the first praise found. lineOf() cannot be null
    // here, since `praise` counts only keys that are in the table.
    for (auto it = said.rbegin(); it != said.rend() && last == 0; ++it)
        for (int n = 1; n <= lines->praise; ++n)
            if (it->path == lineOf(lessonformat::voicePraiseKey(n))->path) last = n;
    // With 3 praises, last 0 (none said yet) gives 1, 1 gives 2, and 3 wraps round to 1.
    say(lessonformat::voicePraiseKey(last % lines->praise + 1));
}

bool Speaker::isVoiceOn() {
    engine::Settings* settings = engine::hasContext() ? engine::context().settings : nullptr;
    return settings ? settings->getBool(kVoiceSetting, true) : true;
}

void Speaker::setVoiceOn(bool on) {
    engine::Settings* settings = engine::hasContext() ? engine::context().settings : nullptr;
    if (settings) settings->setBool(kVoiceSetting, on);
    // Switching off also cuts the line now playing, even when there is no store to keep the
    // choice.
    if (!on && engine::hasContext() && engine::context().audio) engine::context().audio->stopVoice();
}

std::string Speaker::chooseLanguage(const std::string& deviceLanguage, const engine::FileSystem& files) {
    std::string code;
    // Keeps the part before the first separator in lower case: "en-US" and "EN_us" both give "en".
    // The cast matters because tolower() is undefined for negative char values.
    for (char c : deviceLanguage) {
        if (c == '-' || c == '_') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lessonformat::isVoiceLanguage(code) && files.exists(lessonformat::voiceTable(code))) return code;
    // Returned without checking that its table exists; loadLines() logs that case.
    return lessonformat::kVoiceFallbackLanguage;
}

std::string Speaker::pathOf(const std::string& key) {
    const Line* line = lineOf(key);
    return line ? line->path : std::string();
}

std::string Speaker::textOf(const std::string& key) {
    const Line* line = lineOf(key);
    return line ? line->text : std::string();
}

// Builds a table of its own and leaves the shared one untouched, so asking about another language
// does not change what is said. The files are read again at each call, and a key the translation
// lacks gives the English path.
std::string Speaker::pathIn(const std::string& language, const std::string& key) {
    if (!engine::hasContext() || !engine::context().files) return {};
    const Lines lines = loadLines(*engine::context().files, language);
    auto it = lines.table.find(key);
    return it == lines.table.end() ? std::string() : it->second.path;
}
