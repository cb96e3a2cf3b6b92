// The spoken lines the content builder made: every line the game says is in the English
// table with a file that decodes to trimmed speech of an even level, small enough for a
// phone; and the text sources' mistakes stop the build with the file and line named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/builder/lessons/LessonBuilder.h"
#include "content/builder/sounds/Synth.h"
#include "content/builder/voice/VoiceBuilder.h"
#include "content/builder/voice/VoiceSource.h"
#include "lesson-format/VoiceLines.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRate = 22050.0;

struct TableRow {
    double seconds = 0;
    std::string text;
};

std::map<std::string, TableRow> readTable(const std::string& language) {
    std::map<std::string, TableRow> rows;
    std::ifstream in(std::string(DL_RESOURCE_ROOT) + "/" + lessonformat::voiceTable(language));
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key, seconds, text;
        std::getline(fields, key, '\t');
        std::getline(fields, seconds, '\t');
        std::getline(fields, text);
        rows[key] = {std::stod(seconds), text};
    }
    return rows;
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

// RMS level of samples [from, to), in dBFS.
double rmsDb(const content::Samples& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return db(std::sqrt(sum / double(std::max<std::size_t>(1, to - from))));
}

std::vector<content::Category> lessons() {
    std::string error;
    std::vector<content::Category> c = content::loadCategories(DL_CONTENT_SOURCES, error);
    EXPECT_EQ(error, "");
    return c;
}

TEST(VoiceContentTest, EveryLineTheGameSaysIsSpokenTrimmedAndEvenlyLoud) {
    const std::map<std::string, TableRow> table = readTable(lessonformat::kVoiceFallbackLanguage);
    std::vector<std::string> keys = content::requiredVoiceKeys(lessons());
    for (int n = 1; n <= lessonformat::kVoiceMinPraise; ++n) keys.push_back(lessonformat::voicePraiseKey(n));
    ASSERT_GT(keys.size(), 150u);

    double quietest = 0, loudest = -100;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        auto row = table.find(key);
        ASSERT_NE(row, table.end()) << "not in the English table";
        EXPECT_FALSE(row->second.text.empty());
        const fs::path file = fs::path(DL_RESOURCE_ROOT) / lessonformat::voiceFile("en", key);
        const std::vector<std::uint8_t> mp3 = readBytes(file);
        const content::Samples s = content::decodeMp3(mp3);
        ASSERT_GT(s.size(), 4000u) << file;
        // The table's length is the speech's; the decoder adds the encoder's delay and padding.
        const double decoded = double(s.size()) / kRate;
        EXPECT_NEAR(decoded, row->second.seconds, 0.12);
        EXPECT_GT(row->second.seconds, 0.3);
        EXPECT_LT(row->second.seconds, 4.0) << "short lines for small children";
        // Mono at a speech bit rate: 4 kB a second, and a frame or two of headers.
        EXPECT_LT(double(mp3.size()), 4100.0 * row->second.seconds + 600.0);

        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(db(peak), -0.5) << "no clipping";
        const double level = rmsDb(s, 0, s.size());
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
        // Trimmed: the first and the last sample above -30 dBFS lie within 0.2 s of the ends
        // (the decoder's delay, the few milliseconds of quiet kept and a soft onset).
        auto loud = [](float v) { return std::fabs(v) > 0.0316f; };
        const auto first = std::find_if(s.begin(), s.end(), loud);
        const auto last = std::find_if(s.rbegin(), s.rend(), loud);
        EXPECT_LT(double(first - s.begin()) / kRate, 0.2) << "silence left at the start";
        EXPECT_LT(double(last - s.rbegin()) / kRate, 0.2) << "silence left at the end";
    }
    EXPECT_GT(quietest, -19.0);
    EXPECT_LT(loudest, -12.0);
    EXPECT_LT(loudest - quietest, 4.5) << "similar loudness across lines";
}

// A text source in a folder of its own, for the mistakes below.
struct SourceCase {
    const char* name;
    const char* english;       // content of voice/en/lines.txt (null: no such file)
    const char* other;         // content of voice/de/lines.txt (null: none)
    const char* expectError;   // a part of the one expected error, or "" for none
};

std::string fullEnglish(const std::vector<content::Category>& cats) {
    std::string text = "# every line\n";
    for (const std::string& k : content::requiredVoiceKeys(cats)) text += k + " = Words for " + k + ".\n";
    return text + "praise.1 = Well done!\npraise.2 = Great job!\n";
}

TEST(VoiceContentTest, SourceMistakesNameTheFileAndLine) {
    std::vector<content::Category> cats = lessons();
    cats.resize(1);
    cats[0].pictures.resize(1);  // one picture: classification1 / 1
    const std::string good = fullEnglish(cats);
    const SourceCase cases[] = {
        {"complete", "", nullptr, ""},
        {"unknown key", "wach = Watch!\n", nullptr, "lines.txt:12: unknown key \"wach\""},
        {"twice", "watch = Look!\n", nullptr, "lines.txt:12: \"watch\" is given twice"},
        {"no text", "praise.3 =\n", nullptr, "lines.txt:12: \"praise.3\" has no text"},
        {"no equals", "watch Watch!\n", nullptr, "lines.txt:12: expected KEY = TEXT"},
        {"praise gap", "praise.4 = Yes!\n", nullptr, "praise.3 is missing before praise.4"},
        {"german may leave lines out", "", "watch = Schau!\n", ""},
        {"german key unknown", "", "schau = Schau!\n", "de/lines.txt:1: unknown key \"schau\""},
        {"no english", nullptr, "watch = Schau!\n", "the English lines are missing"},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / "VoiceSources" / c.name;
        fs::remove_all(dir);
        if (c.english) {
            fs::create_directories(dir / "voice/en");
            std::ofstream(dir / "voice/en/lines.txt") << good << c.english;
        }
        if (c.other) {
            fs::create_directories(dir / "voice/de");
            std::ofstream(dir / "voice/de/lines.txt") << c.other;
        }
        std::vector<std::string> errors, notes;
        const std::vector<content::VoiceSource> sources = content::loadVoiceSources(dir.string(), cats, errors, notes);
        if (*c.expectError == '\0') {
            EXPECT_TRUE(errors.empty()) << errors.front();
            ASSERT_FALSE(sources.empty());
            EXPECT_EQ(sources.front().language, "en") << "English comes first";
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.expectError), std::string::npos) << errors[0];
        }
    }
}

TEST(VoiceContentTest, EnglishMissingALineIsAnError) {
    std::vector<content::Category> cats = lessons();
    cats.resize(1);
    cats[0].pictures.resize(1);
    const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / "VoiceSources" / "missing";
    fs::remove_all(dir);
    fs::create_directories(dir / "voice/en");
    std::string text = fullEnglish(cats);
    const std::string cut = "colour.classification1.1 = Words for colour.classification1.1.\n";
    text.erase(text.find(cut), cut.size());
    std::ofstream(dir / "voice/en/lines.txt") << text;
    std::vector<std::string> errors, notes;
    content::loadVoiceSources(dir.string(), cats, errors, notes);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no line for \"colour.classification1.1\""), std::string::npos) << errors[0];
}

// The builder itself: the same text gives the same bytes from two empty caches; an
// unchanged line comes from the cache, a changed one alone is spoken again.
TEST(VoiceContentTest, TheSameTextGivesTheSameBytesAndOnlyAChangedLineIsSpokenAgain) {
    const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / "VoiceBuild";
    fs::remove_all(dir);
    fs::create_directories(dir / "src/voice/en");
    const std::vector<content::Category> none;
    auto writeSource = [&](const std::string& exitLine) {
        std::ofstream(dir / "src/voice/en/lines.txt")
            << "watch = Watch!\nfree = Draw!\ngallery = Pictures!\ngallery.empty = None yet.\n"
            << "exit = " << exitLine << "\npraise.1 = Well done!\npraise.2 = Great!\n";
    };
    auto build = [&](const std::string& out, const std::string& cache) {
        content::VoiceBuildReport r = content::buildVoice((dir / out).string(), (dir / "src").string(), none,
                                                          (dir / cache).string(), 2);
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        EXPECT_EQ(r.lines, 7);
        return r.synthesised;
    };
    auto bytes = [&](const std::string& out, const std::string& key) {
        return readBytes(dir / out / lessonformat::voiceFile("en", key));
    };

    writeSource("Stop?");
    EXPECT_EQ(build("a", "cache-a"), 7);
    EXPECT_EQ(build("b", "cache-b"), 7);
    for (const char* key : {"watch", "exit", "praise.2"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(bytes("a", key).empty());
        EXPECT_EQ(bytes("a", key), bytes("b", key)) << "two cold builds differ";
    }
    EXPECT_EQ(build("c", "cache-a"), 0) << "nothing changed: all from the cache";
    EXPECT_EQ(bytes("c", "exit"), bytes("a", "exit"));

    writeSource("Do you want to stop?");
    EXPECT_EQ(build("d", "cache-a"), 1) << "only the changed line is spoken";
    EXPECT_NE(bytes("d", "exit"), bytes("a", "exit"));
    EXPECT_EQ(bytes("d", "watch"), bytes("a", "watch"));
}

}  // namespace
