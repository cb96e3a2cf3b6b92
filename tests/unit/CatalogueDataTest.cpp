// The more-games catalogue's files and data holder: Base64 JSON into entries, damaged
// files (one warning naming the file, an empty list), and the orientation's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/app/Stage.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "game/kit/CatalogueCards.h"
#include "game/kit/CH.h"
#include "game/kit/MoreScene_Date.h"
#include "support/EngineFixture.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;

namespace {

// The JSON goes through CH::Encode() first, since readCatalogueText() takes the Base64 form. The
// sample mixes a full entry with odd ones to show which elements become entries. The unknown key
// "other" and the second member "second" change nothing in the result.
TEST(CatalogueFile, ReadsEveryKeyAsTextAndIdAsANumber) {
    const std::string json = R"({"games": [
        {"id": "12", "name_en": "Kite", "name_ch": "风筝", "file": "Icons/1.png", "url_a": "https://a.example/k",
         "url_i": "https://i.example/k", "open_appname": "com.example.kite", "other": "ignored"},
        7, "not an entry", null,
        {"name_en": "Only a name"},
        {"id": "seven", "name_en": 5, "url_i": ["x"]},
        {"id": 9}
    ], "second": []})";
    kit::CatalogueContents c = kit::readCatalogueText(CH::Encode(json));
    ASSERT_EQ(c.status, kit::CatalogueStatus::Read);
    // Four objects, plus the 7, the string and the null, make seven elements. The three that are
    // no objects yield no entry, so later ones move up: the object at array position 4 is
    // entries[1], and the one at 6 is entries[3].
    EXPECT_EQ(c.gameCount, 7);  // the array's size, objects or not
    ASSERT_EQ(c.entries.size(), 4u);
    const kit::game& kite = *c.entries[0];
    EXPECT_EQ(kite.id, 12);
    EXPECT_EQ(kite.name_en, "Kite");
    EXPECT_EQ(kite.name_ch, "风筝");
    EXPECT_EQ(kite.file, "Icons/1.png");
    EXPECT_EQ(kite.url_a, "https://a.example/k");
    EXPECT_EQ(kite.url_i, "https://i.example/k");
    EXPECT_EQ(kite.open_appname, "com.example.kite");
    // Missing keys keep an empty text; "id" that is no number reads 0.
    EXPECT_EQ(c.entries[1]->id, 0);
    EXPECT_EQ(c.entries[1]->name_en, "Only a name");
    EXPECT_EQ(c.entries[1]->url_i, "");
    EXPECT_EQ(c.entries[2]->id, 0);
    EXPECT_EQ(c.entries[2]->name_en, "");  // not a string
    EXPECT_EQ(c.entries[2]->url_i, "");
    EXPECT_EQ(c.entries[3]->id, 9);
}

TEST(CatalogueFile, DamagedTextGivesNoEntriesAndSaysWhy) {
    struct Case {
        const char* name;
        std::string text;
        kit::CatalogueStatus status;
    };
    // The rows pin down which status wins. Braces and quotes are outside the Base64 alphabet, so
    // plain JSON stops at NotBase64, and a text with nothing to decode counts the same. Valid JSON
    // gives NoMember when its root is an array or an empty object, and NotArray when the first
    // member holds something else, even if a later member is an array. The last row uses only
    // Base64 letters, one byte past the limit, so its size must be what is reported.
    const Case cases[] = {
        {"plain JSON, not encoded", R"({"games": [{"id": "1"}]})", kit::CatalogueStatus::NotBase64},
        {"empty file", "", kit::CatalogueStatus::NotBase64},
        {"only line breaks", "\r\n\n", kit::CatalogueStatus::NotBase64},
        {"Base64 of no JSON", CH::Encode("hello, not json"), kit::CatalogueStatus::NotJson},
        {"Base64 of cut JSON", CH::Encode(R"({"games": [{"id": "1")"), kit::CatalogueStatus::NotJson},
        {"root is an array", CH::Encode(R"([{"id": "1"}])"), kit::CatalogueStatus::NoMember},
        {"root has no member", CH::Encode("{}"), kit::CatalogueStatus::NoMember},
        {"first member no array", CH::Encode(R"({"games": {"id": "1"}, "more": []})"), kit::CatalogueStatus::NotArray},
        {"first member a string", CH::Encode(R"({"games": "none"})"), kit::CatalogueStatus::NotArray},
        {"larger than a catalogue file may be", std::string(kit::kMaxCatalogueFileBytes + 1, 'A'),
         kit::CatalogueStatus::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::CatalogueContents contents = kit::readCatalogueText(c.text);
        EXPECT_EQ(contents.status, c.status);
        EXPECT_TRUE(contents.entries.empty());
        EXPECT_EQ(contents.gameCount, 0);
    }
    // Line breaks inside the Base64 text are fine.
    std::string broken = CH::Encode(R"({"games": [{"id": "1"}]})");
    // The 24 bytes of JSON encode to 32 characters, so position 12 lies inside the data, after
    // three whole groups of four. A line break there and one at the end must both be skipped.
    broken.insert(12, "\r\n");
    EXPECT_EQ(kit::readCatalogueText(broken + "\n").entries.size(), 1u);
}

// A catalogue of `n` entries, each built by `entry(i)` (the members of one object).
std::string catalogue(int n, const std::function<std::string(int)>& entry) {
    // Commas go before every object but the first, so the result stays valid JSON: with n = 2 the
    // text is {"games": [{...},{...}]}. The index given to entry() starts at 0, unlike the ids
    // that entries() below writes, which start at 1.
    std::string json = R"({"games": [)";
    for (int i = 0; i < n; ++i) json += std::string(i ? "," : "") + "{" + entry(i) + "}";
    return CH::Encode(json + "]}");
}

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(CatalogueFile, AFileHoldsAtMostWhatItsScreensShowWithoutAWait) {
    const std::size_t maxName = kit::kMaxCatalogueNameLength;
    const std::size_t maxText = kit::kMaxCatalogueTextBytes;
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept;
        int overLimit, namesCut, tooLong;
        std::string firstName;  // name_en of the first entry kept
    };
    // Names are cut, while other texts cost the whole entry. The name limit counts characters, so
    // maxName + 5 cats shrink to maxName cats, three times as many bytes. In the address row entry
    // 0 has maxText bytes and stays, while entry 1 has one more and goes, leaving n0. The icon row
    // runs the other way: entry 0 has maxText + 1 bytes and entry 1 has maxText, so n1 is left. A
    // length equal to the limit is thus allowed, and a dropped entry does not end the reading.
    const Case cases[] = {
        {"as many entries as may be", catalogue(kit::kMaxCatalogueEntries, [](int) { return R"("name_en": "a")"; }),
         100, 0, 0, 0, "a"},
        {"more entries than may be", catalogue(150, [](int) { return R"("name_en": "a")"; }), 100, 50, 0, 0, "a"},
        {"a name of 30,000 characters",
         catalogue(1, [](int) { return R"("name_en": ")" + std::string(30000, 'w') + "\""; }), 1, 0, 1, 0,
         std::string(maxName, 'w')},
        {"a name of the longest length",
         catalogue(1, [&](int) { return R"("name_en": ")" + std::string(maxName, 'w') + "\""; }), 1, 0, 0, 0,
         std::string(maxName, 'w')},
        {"a long name in three-byte characters, cut between them",
         catalogue(1, [&](int) { return R"("name_en": ")" + repeated("猫", maxName + 5) + "\""; }), 1, 0, 1, 0,
         repeated("猫", maxName)},
        {"a long Chinese name", catalogue(1, [&](int) { return R"("name_en": "b", "name_ch": ")" + repeated("猫", 999) + "\""; }),
         1, 0, 1, 0, "b"},
        {"an address over the limit",
         catalogue(2, [&](int i) { return R"("name_en": "n)" + std::to_string(i) + R"(", "url_i": ")" + std::string(maxText + i, 'u') + "\""; }),
         1, 0, 0, 1, "n0"},
        {"an icon name over the limit",
         catalogue(2, [&](int i) { return R"("name_en": "n)" + std::to_string(i) + R"(", "file": ")" + std::string(maxText + 1 - i, 'f') + "\""; }),
         1, 0, 0, 1, "n1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::CatalogueContents contents = kit::readCatalogueText(c.text);
        ASSERT_EQ(contents.status, kit::CatalogueStatus::Read);
        ASSERT_EQ(contents.entries.size(), c.kept);
        EXPECT_EQ(contents.entriesOverLimit, c.overLimit);
        EXPECT_EQ(contents.namesCut, c.namesCut);
        EXPECT_EQ(contents.entriesTooLong, c.tooLong);
        EXPECT_EQ(contents.entries.front()->name_en, c.firstName);
        for (const auto& e : contents.entries) EXPECT_LE(e->name_ch.size(), 3 * maxName);
    }
}

// Gives each test a resource folder of its own and a fresh MoreScene_Date. Tests write their files
// with file(), then call getInstance() and look at the lists; warnings land in log_. The holder is
// one shared instance, so without purgeInstance() before a test it could still hold the lists of
// an earlier one.
class CatalogueHolder : public dltest::EngineFixture {
protected:
    CatalogueHolder() : folder_(dltest::freshTestFolder("-res")), files_(folder_.string()) {
        context.files = &files_;
        MoreScene_Date::purgeInstance();
    }
    // This body runs before the members are destroyed, so the instance goes while files_ and
    // folder_ still exist.
    ~CatalogueHolder() override { MoreScene_Date::purgeInstance(); }

    // Names hold a folder, such as "MoreGames/PuzzleGamesDT", which is created first because an
    // ofstream makes no directories. Binary mode keeps the bytes as given, and the temporary
    // stream closes at the end of its statement, so the file is complete when this returns.
    void file(const std::string& name, const std::string& bytes) {
        fs::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    // entries("c", 2) holds c1 with id "1" and c2 with id "2"; the prefix later tells which file
    // an entry came from.
    static std::string entries(const std::string& prefix, int n) {
        std::string json = R"({"games": [)";
        for (int i = 0; i < n; ++i)
            json += std::string(i ? "," : "") + R"({"id": ")" + std::to_string(i + 1) + R"(", "name_en": ")" + prefix +
                    std::to_string(i + 1) + "\"}";
        return CH::Encode(json + "]}");
    }

    fs::path folder_;
    engine::FileSystem files_;
    engine::ScopedLogCapture log_;
};

TEST_F(CatalogueHolder, ReadsTheThreeFilesInOrderIntoTheirListsAndAllGames) {
    file("MoreGames/ChildrensGameDT", entries("c", 2));
    file("MoreGames/YoungChildrenLearnDT", entries("y", 3));
    file("MoreGames/PuzzleGamesDT", entries("p", 1));
    file("MoreGames_Vertical/ChildrensGameDT", entries("vertical", 5));
    MoreScene_Date* data = MoreScene_Date::getInstance();
    EXPECT_EQ(data, MoreScene_Date::getInstance());
    ASSERT_EQ(data->getChildrenGame_V()->size(), 2u);
    ASSERT_EQ(data->getYoungChildrenLearn_V()->size(), 3u);
    ASSERT_EQ(data->getPuzzleGames_V()->size(), 1u);
    std::vector<std::string> all;
    for (kit::game* g : *data->getAllGame_V()) all.push_back(g->name_en);
    EXPECT_EQ(all, (std::vector<std::string>{"c1", "c2", "y1", "y2", "y3", "p1"}));
    // PuzzleGamesDT has one entry, while the three files together hold six, so the count is not a
    // sum.
    EXPECT_EQ(data->getGameCounts(), 1);  // the file read last
    // Compares pointers, not contents: c2 in the children's list and c2 in the full list are the
    // same object, so a change made through one list shows in the other.
    EXPECT_EQ((*data->getChildrenGame_V())[1], (*data->getAllGame_V())[1]);
}

TEST_F(CatalogueHolder, APortraitCanvasReadsThePortraitFiles) {
    engine::Stage stage;
    stage.setDesignResolution({640, 1136}, engine::ResolutionPolicy::ExactFit);
    context.stage = &stage;
    file("MoreGames/ChildrensGameDT", entries("landscape", 2));
    file("MoreGames_Vertical/ChildrensGameDT", entries("portrait", 4));
    MoreScene_Date* data = MoreScene_Date::getInstance();
    ASSERT_EQ(data->getChildrenGame_V()->size(), 4u);
    EXPECT_EQ((*data->getChildrenGame_V())[0]->name_en, "portrait1");
    // The stage is a local object and context outlives this function, so the pointer is cleared
    // before it would dangle.
    context.stage = nullptr;
}

TEST_F(CatalogueHolder, EachDamagedOrMissingFileLogsOneWarningNamingItAndLeavesItsListEmpty) {
    file("MoreGames/ChildrensGameDT", R"({"games": []})");  // not encoded
    file("MoreGames/PuzzleGamesDT", CH::Encode(R"({"games": {}})"));
    // "MoreGames/YoungChildrenLearnDT" is missing.
    MoreScene_Date* data = MoreScene_Date::getInstance();
    EXPECT_TRUE(data->getAllGame_V()->empty());
    EXPECT_TRUE(data->getChildrenGame_V()->empty());
    EXPECT_TRUE(data->getYoungChildrenLearn_V()->empty());
    EXPECT_TRUE(data->getPuzzleGames_V()->empty());
    EXPECT_EQ(log_.count("MoreGames/ChildrensGameDT: not Base64"), 1u);
    EXPECT_EQ(log_.count("MoreGames/YoungChildrenLearnDT: the catalogue file cannot be read"), 1u);
    EXPECT_EQ(log_.count("MoreGames/PuzzleGamesDT: its first member is no array"), 1u);
    // Counts warnings of any wording, so a second message for the same file fails the test even
    // when the three lines above pass. Each comparison adds 0 or 1.
    std::size_t warnings = 0;
    for (const engine::LogLine& line : log_.lines()) warnings += line.level == engine::LogLevel::Warn;
    EXPECT_EQ(warnings, 3u);
}

TEST_F(CatalogueHolder, WhatAFileHoldsBeyondItsBoundsIsLeftOutWithAWarningNamingIt) {
    file("MoreGames/ChildrensGameDT", catalogue(130, [](int i) { return R"("name_en": "c)" + std::to_string(i) + "\""; }));
    // Entry 0 is ordinary, entry 1 has a 30000-letter name and is kept with it cut, entry 2 has a
    // 5000-byte address and is dropped. Two remain, and the cut one is at index 1.
    file("MoreGames/YoungChildrenLearnDT", catalogue(3, [](int i) {
             return R"("name_en": ")" + std::string(i == 1 ? 30000 : 5, 'y') + R"(", "url_i": ")" +
                    std::string(i == 2 ? 5000 : 10, 'u') + "\"";
         }));
    file("MoreGames/PuzzleGamesDT", std::string(kit::kMaxCatalogueFileBytes + 4, 'A'));
    MoreScene_Date* data = MoreScene_Date::getInstance();
    EXPECT_EQ(data->getChildrenGame_V()->size(), 100u);
    EXPECT_EQ(data->getChildrenGame_V()->back()->name_en, "c99");
    ASSERT_EQ(data->getYoungChildrenLearn_V()->size(), 2u);
    EXPECT_EQ((*data->getYoungChildrenLearn_V())[1]->name_en.size(), kit::kMaxCatalogueNameLength);
    EXPECT_TRUE(data->getPuzzleGames_V()->empty());
    EXPECT_EQ(data->getAllGame_V()->size(), 102u);
    EXPECT_EQ(log_.count("MoreGames/ChildrensGameDT: 30 entries more than the 100 a catalogue file may hold are left out"), 1u);
    EXPECT_EQ(log_.count("MoreGames/YoungChildrenLearnDT: 1 entries with an address, icon or app name over 1024 bytes are left out"), 1u);
    EXPECT_EQ(log_.count("MoreGames/YoungChildrenLearnDT: 1 entries have a name over 60 characters; it is cut there"), 1u);
    EXPECT_EQ(log_.count("MoreGames/PuzzleGamesDT: larger than a catalogue file may be"), 1u);
}

}  // namespace

namespace {

// A card's name that is too tall even at the smallest size keeps the longest run of
// whole words that fits, with "...", however long the name.
TEST(CatalogueCards, ANameTooTallForItsCardKeepsTheWordsThatFit) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Heights depend on real glyph sizes, so the test needs this exact font and is skipped, not
    // failed, where it is absent.
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    std::string manyWords;
    for (int i = 0; i < 3000; ++i) manyWords += "kitten" + std::to_string(i) + " ";
    struct Case {
        const char* name;
        std::string text;
        bool cut;
    };
    const Case cases[] = {
        {"a short name", "Bubble Bath Puppy", false},
        {"a few words too many",
         "Bubble Bath Puppy and the Kitten who sang in the Rain all day long until the Moon came up over the Hill", true},
        {"3000 words", manyWords, true},
        {"one word of 30,000 letters", std::string(30000, 'w'), true},
    };
    const float maxHeight = 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::Label> label(engine::Label::create(c.text, font, 18, 150));
        // Works on the label in place: the checks below read its height and text back afterwards.
        kit::fitLabelHeight(label.get(), maxHeight, 12.0f);
        EXPECT_LE(label->contentSize().height, maxHeight);
        const std::string& shown = label->string();
        if (!c.cut) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        // Sizes are unsigned, so a text shorter than the dots would make size() - 3 wrap around.
        ASSERT_GT(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        const std::string kept = shown.substr(0, shown.size() - 3);
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "the start of the name";
        // One more word would not fit.
        const std::size_t next = c.text.find(' ', kept.size() + 1);
        // Proves that the cut is not too early. With "Bubble Bath" kept, the character at 11 is a
        // space and the next space is at 17, so "Bubble Bath Puppy..." is tried and must be too
        // tall. A single long word is cut between letters, so the character there is no space and
        // the check does not apply; nor does it when the next word is the last.
        if (c.text[kept.size()] == ' ' && next != std::string::npos) {
            label->setString(c.text.substr(0, next) + "...");
            EXPECT_GT(label->contentSize().height, maxHeight);
        }
    }
}

}  // namespace
