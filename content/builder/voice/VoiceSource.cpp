/*
 * Reads the voice text of each language folder into key and text pairs and checks them against the
 * keys the lessons call for. loadVoiceSources first builds the required keys, then lists and sorts
 * the folders, parses each one's lines.txt through readSource and finally checks praise numbering
 * and coverage. Problems are appended to the caller's errors and mostly do not stop the work, so
 * one run reports many of them. A non-empty result may therefore still come with errors, and the
 * caller has to look at both.
 */
#include "content/builder/voice/VoiceSource.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "lesson-format/VoiceLines.h"

namespace content {
namespace {

// Strips '\r' too: the sources are opened in binary mode, so a file with CRLF line ends keeps one
// at the end of each line. A string of blanks only becomes empty.
std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "praise.N" with N a whole number from 1: N, else 0.
int praiseNumber(const std::string& key) {
    const std::string_view prefix = lessonformat::kVoicePraisePrefix;
    // A key equal to the bare prefix is turned away here, which guarantees that *first below is a
    // real character of the key.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return 0;
    int n = 0;
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    auto [end, ec] = std::from_chars(first, last, n);
    // The whole rest must be digits that fit an int: "praise.3x" stops before the end and gives 0,
    // as does an overflow. The leading zero is refused so that "praise.01" cannot be a second
    // spelling of praise 1.
    if (ec != std::errc() || end != last || *first == '0') return 0;
    return n;
}

// A faulty line is reported and left out, and reading goes on with the next. An unreadable file
// gives one error and a source without lines.
VoiceSource readSource(const std::filesystem::path& file, const std::string& language,
                       const std::set<std::string>& known, std::vector<std::string>& errors) {
    VoiceSource source{language, file.string(), {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(source.path + ": cannot be read");
        return source;
    }
    std::set<std::string> seen;
    std::string raw;
    // Blank and comment lines are counted as well, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = source.path + ":" + std::to_string(number) + ": ";
        // Only the first '=' separates, so the text may contain more: "k = a = b" gives key "k"
        // and text "a = b".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            errors.push_back(where + "expected KEY = TEXT");
            continue;
        }
        VoiceLine v{trim(line.substr(0, eq)), trim(line.substr(eq + 1)), number};
        if (!known.count(v.key) && praiseNumber(v.key) == 0) {
            errors.push_back(where + "unknown key \"" + v.key + "\"");
            continue;
        }
        // The key counts as seen before its text is checked, so a second line for it is a repeat
        // even if the first was refused for its text.
        if (!seen.insert(v.key).second) {
            errors.push_back(where + "\"" + v.key + "\" is given twice");
            continue;
        }
        if (v.text.empty()) {
            errors.push_back(where + "\"" + v.key + "\" has no text");
            continue;
        }
        // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative where char is signed.
        // A tab inside the text is refused; tabs around it are already trimmed.
        if (std::any_of(v.text.begin(), v.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            errors.push_back(where + "\"" + v.key + "\": a control character in the text");
            continue;
        }
        source.lines.push_back(std::move(v));
    }
    return source;
}

}  // namespace

std::vector<std::string> requiredVoiceKeys(const std::vector<Category>& categories) {
    std::vector<std::string> keys(lessonformat::kVoiceFixedKeys.begin(), lessonformat::kVoiceFixedKeys.end());
    for (const Category& c : categories)
        for (const Picture& p : c.pictures) {
            keys.push_back(lessonformat::voicePictureNameKey(c.folder, p.name));
            keys.push_back(lessonformat::voiceTraceKey(c.folder, p.name));
            keys.push_back(lessonformat::voiceColourKey(c.folder, p.name));
        }
    return keys;
}

std::vector<VoiceSource> loadVoiceSources(const std::string& sourceDir, const std::vector<Category>& categories,
                                          std::vector<std::string>& errors, std::vector<std::string>& notes) {
    const std::vector<std::string> required = requiredVoiceKeys(categories);
    const std::set<std::string> known(required.begin(), required.end());
    const std::filesystem::path root = std::filesystem::path(sourceDir) / "voice";

    std::vector<std::string> languages;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing;
    // the check for the fallback language below then reports it.
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        if (!lessonformat::isVoiceLanguage(name)) {
            errors.push_back(entry.path().string() + ": a language folder is named by its code (two or three lower-case letters)");
            continue;
        }
        languages.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the result repeatable. If exactly one of
    // the two is the fallback it goes first, otherwise they compare by name: de, en, fr becomes
    // en, de, fr.
    std::sort(languages.begin(), languages.end(), [](const std::string& a, const std::string& b) {
        if ((a == lessonformat::kVoiceFallbackLanguage) != (b == lessonformat::kVoiceFallbackLanguage))
            return a == lessonformat::kVoiceFallbackLanguage;
        return a < b;
    });
    if (languages.empty() || languages.front() != lessonformat::kVoiceFallbackLanguage) {
        errors.push_back((root / lessonformat::kVoiceFallbackLanguage / "lines.txt").string() +
                         ": the English lines are missing");
        return {};
    }

    std::vector<VoiceSource> sources;
    for (const std::string& language : languages) {
        VoiceSource s = readSource(root / language / "lines.txt", language, known, errors);
        std::set<std::string> keys;
        // An ordered set, because the gap check below relies on ascending numbers.
        std::set<int> praise;
        for (const VoiceLine& v : s.lines) {
            keys.insert(v.key);
            if (int n = praiseNumber(v.key)) praise.insert(n);
        }
        // Praise is said in turn from 1 upwards: a gap would leave the lines after it unsaid.
        int expected = 1;
        // With 1, 2 and 4, expected is 3 when n is 4, so praise.3 is reported as missing. Only the
        // first gap of a language is named.
        for (int n : praise) {
            if (n != expected) {
                errors.push_back(s.path + ": praise." + std::to_string(expected) + " is missing before praise." +
                                 std::to_string(n));
                break;
            }
            ++expected;
        }
        std::size_t missing = 0;
        for (const std::string& k : required) {
            if (keys.count(k)) continue;
            if (language == lessonformat::kVoiceFallbackLanguage)
                errors.push_back(s.path + ": no line for \"" + k + "\"");
            ++missing;
        }
        if (language == lessonformat::kVoiceFallbackLanguage && static_cast<int>(praise.size()) < lessonformat::kVoiceMinPraise)
            errors.push_back(s.path + ": at least " + std::to_string(lessonformat::kVoiceMinPraise) +
                             " praise lines are needed, so that praise never repeats at once");
        if (language != lessonformat::kVoiceFallbackLanguage && missing > 0)
            notes.push_back(s.path + ": " + std::to_string(missing) + " lines are left to English");
        sources.push_back(std::move(s));
    }
    return sources;
}

}  // namespace content
