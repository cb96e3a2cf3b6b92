/*
 * Checks the property-list reader and writer from three sides: fixture files read through a
 * FileSystem, text given straight to the string reader, and maps written out and read back. A
 * refused list shows as an empty map plus a log line naming its source, so the failure tests keep
 * a ScopedLogCapture open around the read and check both. The depth limit is probed from both
 * sides by two tests that build nested arrays from kMaxPropertyListDepth.
 */
#include <gtest/gtest.h>

#include "engine/assets/FileSystem.h"
#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// The body is the inside of the top dict, so a valid one is a run of key and value pairs.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

}  // namespace

TEST(PropertyListTest, ReadsNestedDictsArraysAndEveryType) {
    FileSystem files(DL_TEST_FIXTURES);
    ScopedLogCapture log;
    const ValueMap map = readPropertyListMap(files, "plist/nested.plist");
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(map.size(), 9u);
    EXPECT_EQ(map.at("text"), Value("a & b"));
    EXPECT_EQ(map.at("empty"), Value(""));
    EXPECT_EQ(map.at("real"), Value(-2.5));
    EXPECT_EQ(map.at("integer"), Value(42));
    EXPECT_EQ(map.at("big"), Value(9876543210.0));  // beyond int: kept as a real
    EXPECT_EQ(map.at("yes"), Value(true));
    EXPECT_EQ(map.at("no"), Value(false));
    const ValueVector& list = map.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Value(1));
    EXPECT_EQ(list[1], Value("two"));
    EXPECT_EQ(list[2].asValueMap().at("inner").asValueVector().at(0), Value(3.25));
    EXPECT_EQ(map.at("map").asValueMap().at("deep").asValueMap().at("x").toNumber(), 10.0);
}

TEST(PropertyListTest, MissingFileGivesAnEmptyMapQuietly) {
    FileSystem files(DL_TEST_FIXTURES);
    ScopedLogCapture log;
    EXPECT_TRUE(readPropertyListMap(files, "plist/none.plist").empty());
    // A missing file may be logged, but only at Debug level.
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Debug) << line.message;
}

TEST(PropertyListTest, MalformedFileGivesAnEmptyMapAndNamesTheFile) {
    FileSystem files(DL_TEST_FIXTURES);
    ScopedLogCapture log;
    EXPECT_TRUE(readPropertyListMap(files, "plist/malformed.plist").empty());
    EXPECT_EQ(log.count("plist/malformed.plist"), 1u);
}

TEST(PropertyListTest, BrokenContentIsRejectedWhole) {
    std::string deep;
    // Together with the dict that plist() adds, this nests two containers beyond the limit.
    for (int i = 0; i < kMaxPropertyListDepth + 1; ++i) deep += "<array>";
    for (int i = 0; i < kMaxPropertyListDepth + 1; ++i) deep += "</array>";
    const std::string broken[] = {
        "",
        "not xml",
        "<plist><array/></plist>",
        "<plist/>",
        plist("<key>a</key>"),
        plist("<string>no key</string>"),
        plist("<key>a</key><real>abc</real>"),
        plist("<key>a</key><real></real>"),
        plist("<key>a</key><integer>1x</integer>"),
        plist("<key>a</key><bogus/>"),
        plist("<key>a</key><array><dict><key>b</key><unknown/></dict></array>"),
        plist("<key>a</key>" + deep),
    };
    for (const auto& text : broken) {
        // Cut to 120 characters because the deeply nested text would flood a failure message.
        SCOPED_TRACE(text.substr(0, 120));
        ScopedLogCapture log;
        EXPECT_TRUE(readPropertyListMapFromString(text, "broken.plist").empty());
        EXPECT_EQ(log.count("broken.plist"), 1u);
    }
}

TEST(PropertyListTest, AcceptsLooseNumbersABareDictAndRepeatedKeys) {
    std::string deepest;
    // One array fewer than the limit, because the enclosing dict takes a level too: the total is
    // exactly the limit and must be accepted.
    for (int i = 0; i < kMaxPropertyListDepth - 1; ++i) deepest += "<array>";
    for (int i = 0; i < kMaxPropertyListDepth - 1; ++i) deepest += "</array>";
    const ValueMap map = readPropertyListMapFromString(
        "<dict><key>i</key><integer> +7 </integer><key>f</key><integer>2.5</integer>"
        "<key>r</key><real>1e3</real><key>r</key><real>-0.5</real><key>d</key>" + deepest + "</dict>");
    EXPECT_EQ(map.at("i"), Value(7));
    EXPECT_EQ(map.at("f"), Value(2.5));
    // The key r appears twice, as 1e3 and then -0.5, and the later value wins.
    EXPECT_EQ(map.at("r"), Value(-0.5));
    EXPECT_TRUE(map.at("d").isVector());
}

TEST(PropertyListTest, WrittenListsReadBackEqual) {
    // The text value holds what XML loses unless it is escaped: markup characters, outer spaces, a
    // carriage return that parsers turn into a line feed, and \x01, which XML 1.0 does not allow
    // at all.
    const ValueMap original{
        {"text", Value(" <&> \"quoted\"\r\n\t\x01 ")},
        {"n", Value(-3)},
        {"x", Value(0.1)},
        {"flags", Value(ValueVector{Value(true), Value(false), Value(ValueVector{})})},
        {"group", Value(ValueMap{{"name", Value("")}, {"inner", Value(ValueMap{})}})},
    };
    const std::string text = writePropertyList(original);
    EXPECT_EQ(readPropertyListMapFromString(text), original);
    // Writing the re-read map must give the same bytes, so the output depends on the values alone.
    EXPECT_EQ(writePropertyList(readPropertyListMapFromString(text)), text);
}
