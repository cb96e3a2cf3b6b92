/*
 * Checks the key-value store kept as settings.json in a folder. A test empties its own folder,
 * writes through a Settings or plants files by hand, then opens another Settings on the same
 * folder to see what really reached the disk. Loading happens in the constructor, so a log capture
 * has to be in place before the store is created. When the main file cannot be used, it is set
 * aside as settings.json.damaged-N and settings.json.bak applies, or the defaults if that is
 * unusable too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "support/FileSizeLimit.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

// Gives an empty folder named after the running test, so tests do not share files. It works only
// inside a test, as gtest has no current test info elsewhere. A second call in the same test
// returns the same path and wipes what was there, which the loops below use to start each round
// afresh.
fs::path freshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / (std::string(info->test_suite_name()) + "." + info->name());
    std::error_code ec;  // a failed run may have left the folder read-only
    // Must come before remove_all(), which cannot empty a folder without write permission. The
    // error code also swallows the usual case that the folder does not exist yet.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps every byte, so damaged content can be compared exactly. A missing file reads
// as an empty string.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the old content. The temporary stream closes at the end of the statement, so the text
// is in the file before the next line runs.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // The directory iterator has no fixed order. Sorting is by characters, so "damaged-9" comes
    // after "damaged-23".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SettingsTest, MissingFileReadsAsDefaults) {
    const fs::path dir = freshFolder();
    engine::ScopedLogCapture log;
    Settings settings(dir.string());
    EXPECT_TRUE(settings.getBool("soundsOn_Off", true));
    EXPECT_EQ(settings.getInteger("saveDraw", 0), 0);
    EXPECT_EQ(settings.getString("type_"), "");
    EXPECT_FALSE(settings.has("type_"));
    EXPECT_TRUE(settings.entries().empty());
    // A first start is no damage: nothing may be logged.
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsTest, AReopenedStoreSeesEveryWriteWithItsType) {
    // This subfolder is not created here, so the store has to make it before it can save.
    const fs::path dir = freshFolder() / "not-yet";
    {
        Settings settings(dir.string());
        EXPECT_TRUE(settings.setBool("soundsOn_Off", false));
        EXPECT_TRUE(settings.setInteger("saveDraw", 7));
        // The smallest 32-bit int, written as a subtraction because 2147483648 itself does not fit
        // an int.
        EXPECT_TRUE(settings.setInteger("GameCount", -2147483647 - 1));
        EXPECT_TRUE(settings.setString("type_", "classification3"));
        EXPECT_TRUE(settings.setString("New", ""));
        // The quotes and the line end in the key must survive JSON escaping. The length 3 is
        // needed because a plain literal would end at the zero byte and store just "a".
        EXPECT_TRUE(settings.setString("odd \"key\"\n", std::string("a\0b", 3)));
        EXPECT_TRUE(settings.setInteger("saveDraw", 8));  // replaces
        EXPECT_TRUE(settings.setString("isDone", "text now"));  // another type replaces too
        // No destructor work is needed: reopen while this one still lives.
        Settings reopened(dir.string());
        EXPECT_EQ(reopened.entries(), settings.entries());
    }
    Settings settings(dir.string());
    EXPECT_FALSE(settings.getBool("soundsOn_Off", true));
    EXPECT_EQ(settings.getInteger("saveDraw"), 8);
    EXPECT_EQ(settings.getInteger("GameCount"), -2147483647 - 1);
    EXPECT_EQ(settings.getString("type_"), "classification3");
    EXPECT_TRUE(settings.has("New"));
    EXPECT_EQ(settings.getString("New", "x"), "");
    EXPECT_EQ(settings.getString("odd \"key\"\n"), std::string("a\0b", 3));
    // Read as another type: the default.
    EXPECT_TRUE(settings.getBool("saveDraw", true));
    EXPECT_EQ(settings.getInteger("type_", 5), 5);
    EXPECT_EQ(settings.getString("isDone"), "text now");
    const Settings::Entries expected{{"GameCount", -2147483647 - 1},
                                     {"New", std::string()},
                                     {"isDone", std::string("text now")},
                                     {"odd \"key\"\n", std::string("a\0b", 3)},
                                     {"saveDraw", 8},
                                     {"soundsOn_Off", false},
                                     {"type_", std::string("classification3")}};
    // Eight writes leave seven keys, as saveDraw was written twice. Reading with the wrong type or
    // a default has changed no entry.
    EXPECT_EQ(settings.entries(), expected);
    EXPECT_TRUE(settings.remove("New"));
    // A removal is saved at once too: a newly opened store no longer finds the key.
    EXPECT_FALSE(Settings(dir.string()).has("New"));
}

TEST(SettingsTest, DamagedFileIsKeptAsideAndTheBackupApplies) {
    const fs::path dir = freshFolder();
    {
        Settings settings(dir.string());
        settings.setInteger("saveDraw", 1);
        settings.setInteger("saveDraw", 2);  // the backup now holds saveDraw 1
    }
    writeText(dir / "settings.json", "{\"saveDraw\": 3, trailing garbage");
    const std::string damaged = readText(dir / "settings.json");

    engine::ScopedLogCapture log;
    Settings settings(dir.string());
    // The file held 2 before it was damaged; the backup holds the state before the last write,
    // which is 1.
    EXPECT_EQ(settings.getInteger("saveDraw"), 1);
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_EQ(readText(dir / "settings.json.damaged-1"), damaged);
    // The good copy is back in place and the store goes on.
    EXPECT_EQ(Settings(dir.string()).getInteger("saveDraw"), 1);
    EXPECT_TRUE(settings.setInteger("saveDraw", 4));
    EXPECT_EQ(Settings(dir.string()).getInteger("saveDraw"), 4);

    // A second damage keeps the first kept copy and adds another.
    writeText(dir / "settings.json", "[1, 2]");
    // "[1, 2]" is valid JSON but not an object, and it counts as damage just the same.
    Settings again(dir.string());
    EXPECT_EQ(readText(dir / "settings.json.damaged-1"), damaged);
    EXPECT_EQ(readText(dir / "settings.json.damaged-2"), "[1, 2]");
    // The restored file held 1 when 4 was written, so 1 went into the backup and 4 was lost with
    // the damaged file.
    EXPECT_EQ(again.getInteger("saveDraw"), 1);  // the backup lags one write behind
}

TEST(SettingsTest, DamagedFileWithoutAGoodBackupGivesDefaults) {
    // Nothing at all, bytes that are not UTF-8, valid JSON that is no object, a text cut short,
    // and 100000 open brackets, which could exhaust the stack of a parser that recurses without a
    // depth limit.
    const std::string damagedTexts[] = {
        "", "\xff\xfe", "null", "[1]", "{\"a\": 1,", std::string(100000, '['),
    };
    for (const auto& text : damagedTexts) {
        SCOPED_TRACE(text.substr(0, 40));
        const fs::path dir = freshFolder();
        writeText(dir / "settings.json", text);
        writeText(dir / "settings.json.bak", "{broken");
        engine::ScopedLogCapture log;
        Settings settings(dir.string());
        EXPECT_TRUE(settings.entries().empty());
        EXPECT_TRUE(log.contains("defaults"));
        EXPECT_EQ(readText(dir / "settings.json.damaged-1"), text);
        // With nothing good to restore, no file is put in place until the first write.
        EXPECT_FALSE(fs::exists(dir / "settings.json"));
        EXPECT_TRUE(settings.setBool("soundsOn_Off", false));
        EXPECT_FALSE(Settings(dir.string()).getBool("soundsOn_Off", true));
    }
}

TEST(SettingsTest, AValueOfAnotherTypeCostsOnlyItsOwnKey) {
    struct Case {
        const char* odd;  // the JSON value of "odd"
    };
    // None of these is a bool, a string or an integer that fits 32 bits. 4294967296 is 2^32 and
    // would turn into 0 if it were simply cut to an int; 2.0 is a whole number but written as a
    // real, and is refused as well.
    for (const Case c : {Case{"1.5"}, Case{"4294967296"}, Case{"-9223372036854775808"}, Case{"null"},
                         Case{"[true]"}, Case{"{\"x\": 1}"}, Case{"2.0"}}) {
        SCOPED_TRACE(c.odd);
        const fs::path dir = freshFolder();
        const std::string text = std::string("{\"soundsOn_Off\": false, \"odd\": ") + c.odd +
                                 ", \"saveDraw\": 12, \"type_\": \"classification2\"}";
        writeText(dir / "settings.json", text);
        engine::ScopedLogCapture log;
        Settings settings(dir.string());
        // The default here is true, so losing this key along with "odd" would turn the sound back
        // on.
        EXPECT_FALSE(settings.getBool("soundsOn_Off", true)) << "a stored \"sound off\" stays off";
        EXPECT_EQ(settings.getInteger("saveDraw"), 12);
        EXPECT_EQ(settings.getString("type_"), "classification2");
        EXPECT_FALSE(settings.has("odd"));
        // One message names the dropped key, and the check below makes sure that the rest did not
        // fall back to defaults.
        EXPECT_EQ(log.count("\"odd\""), 1u);
        EXPECT_FALSE(log.contains("defaults"));
        // The original is kept for a look; the file in place holds the kept values.
        EXPECT_EQ(readText(dir / "settings.json.damaged-1"), text);
        Settings reopened(dir.string());
        EXPECT_EQ(reopened.entries(), settings.entries());
    }
}

TEST(SettingsTest, ANonRegularFileInItsPlaceIsNeverWaitedOn) {
    const fs::path dir = freshFolder();
    // Opening a FIFO for reading blocks until someone opens it for writing, so the store has to
    // look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0644), 0);
    writeText(dir / "settings.json.bak", "{\"soundsOn_Off\": false}");
    engine::ScopedLogCapture log;
    Settings settings(dir.string());  // would block for ever on a FIFO opened for reading
    EXPECT_TRUE(log.contains("FIFO"));
    EXPECT_FALSE(settings.getBool("soundsOn_Off", true)) << "the backup applies";
    // The FIFO itself was moved aside, not copied, and a regular file made from the backup took
    // its place.
    EXPECT_TRUE(fs::is_fifo(dir / "settings.json.damaged-1"));
    EXPECT_TRUE(fs::is_regular_file(dir / "settings.json"));

    // A folder in its place: defaults, and the store still writes.
    const fs::path other = freshFolder() / "other";
    fs::create_directories(other / "settings.json");
    Settings fresh(other.string());
    EXPECT_TRUE(fresh.entries().empty());
    // A file cannot be renamed over a folder, so success here means that the folder was moved out
    // of the way.
    EXPECT_TRUE(fresh.setInteger("saveDraw", 3));
    EXPECT_EQ(Settings(other.string()).getInteger("saveDraw"), 3);
}

TEST(SettingsTest, OnlyTheNewestDamagedCopiesAreKept) {
    const fs::path dir = freshFolder();
    // Many copies from earlier starts, with gaps in their numbers.
    for (int n : {1, 2, 3, 7, 8, 9, 20})
        writeText(dir / ("settings.json.damaged-" + std::to_string(n)), "old " + std::to_string(n));
    writeText(dir / "settings.json.damaged-x", "not ours");
    // New copies are numbered from the highest number present, 20, and not from the first gap at
    // 4: the rounds give 21, 22 and 23.
    for (int round = 0; round < 3; ++round) {
        const std::string damaged = "{broken " + std::to_string(round);
        writeText(dir / "settings.json", damaged);
        Settings settings(dir.string());
        EXPECT_EQ(readText(dir / ("settings.json.damaged-" + std::to_string(21 + round))), damaged)
            << "the damaged file is kept, never overwritten";
    }
    // Five numbered copies remain, chosen by number and not by text: 9 is the oldest kept. The
    // name ending in "x" has no number and is left alone. There is no settings.json, since no
    // backup existed and nothing was written.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"settings.json.damaged-20", "settings.json.damaged-21",
                                                      "settings.json.damaged-22", "settings.json.damaged-23",
                                                      "settings.json.damaged-9", "settings.json.damaged-x"}));
    // A store that starts from damage still writes.
    writeText(dir / "settings.json", "{broken again");
    Settings settings(dir.string());
    EXPECT_TRUE(settings.setBool("soundsOn_Off", false));
    EXPECT_FALSE(Settings(dir.string()).getBool("soundsOn_Off", true));
    EXPECT_EQ(readText(dir / "settings.json.damaged-24"), "{broken again");
}

TEST(SettingsTest, FailedWriteKeepsTheValueInMemoryAndTheOldFileIntact) {
    const fs::path dir = freshFolder();
    Settings settings(dir.string());
    ASSERT_TRUE(settings.setInteger("saveDraw", 1));
    const std::string before = readText(dir / "settings.json");
    {
        // The limit holds for this block only; the write after it has to succeed.
        dltest::ScopedFileSizeLimit full(4);
        engine::ScopedLogCapture log;
        EXPECT_FALSE(settings.setString("type_", "classification1"));
        // Setting an equal value must not be taken for "nothing to do" while the last save has
        // failed, hence two log messages.
        EXPECT_FALSE(settings.setString("type_", "classification1"));  // still unsaved: tried again
        EXPECT_EQ(log.count("stays in memory"), 2u);
        EXPECT_EQ(settings.getString("type_"), "classification1");
    }
    // The unchanged old file shows that a save does not write into it directly.
    EXPECT_EQ(readText(dir / "settings.json"), before);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"settings.json"}));  // no temporary left behind
    EXPECT_TRUE(settings.setInteger("saveDraw", 2));
    Settings reopened(dir.string());
    EXPECT_EQ(reopened.getInteger("saveDraw"), 2);
    // The later write of saveDraw saved the whole set, and so brought the value that had been
    // waiting in memory to the disk.
    EXPECT_EQ(reopened.getString("type_"), "classification1");
}
