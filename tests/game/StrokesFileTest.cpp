// A saved picture's strokes file: what is written reads back the same, and every kind
// of damage makes the whole file unreadable with a reason.
#include <gtest/gtest.h>

#include <string>

#include "game/boards/StrokesFile.h"

using boards::SavedStrokes;

namespace {

// Two strokes of four points with one gap at 2 stand around a stroke without points, so a stroke
// follows an empty one. The numbers, such as 0.25 and 30.125, are exact in binary, which lets the
// round trip compare with EXPECT_EQ and no tolerance. The damage cases search for pieces of this
// sample's text, so a changed value here needs the same change there.
SavedStrokes sample() {
    SavedStrokes saved;
    saved.page = {1136, 640};
    saved.board = "colour classification1 3";
    engine::StrokeStack::Stroke line;
    line.colour = {0.25f, 0.5f, 1.0f, 1.0f};
    line.radius = 5.0f;
    line.points = {{10.5f, 20.25f}, {30.125f, 40.0f}, {50, 60}, {70, 80}};
    line.gaps = {2};
    engine::StrokeStack::Stroke empty;  // a colour tap
    empty.colour = {1, 1, 1, 1};
    empty.radius = 5.0f;
    saved.strokes = {line, empty, line};
    return saved;
}

}  // namespace

TEST(StrokesFileTest, WhatIsWrittenReadsBackTheSame) {
    const SavedStrokes saved = sample();
    const std::string text = boards::encodeStrokes(saved);
    std::string error;
    const auto read = boards::decodeStrokes(text, &error);
    // Fatal, because the lines below dereference the result; the decoder's reason goes into the
    // failure message.
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->page.width, 1136.0f);
    EXPECT_EQ(read->page.height, 640.0f);
    EXPECT_EQ(read->board, "colour classification1 3");
    ASSERT_EQ(read->strokes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& a = saved.strokes[i];
        const auto& b = read->strokes[i];
        EXPECT_EQ(a.colour.r, b.colour.r);
        EXPECT_EQ(a.colour.g, b.colour.g);
        EXPECT_EQ(a.colour.b, b.colour.b);
        EXPECT_EQ(a.radius, b.radius);
        // Sizes are asserted before the points are indexed; for the empty stroke both are 0 and
        // the loop does nothing.
        ASSERT_EQ(a.points.size(), b.points.size());
        for (std::size_t k = 0; k < a.points.size(); ++k) {
            EXPECT_EQ(a.points[k].x, b.points[k].x);
            EXPECT_EQ(a.points[k].y, b.points[k].y);
        }
        EXPECT_EQ(a.gaps, b.gaps);
    }
    EXPECT_TRUE(boards::decodeStrokes(boards::encodeStrokes(SavedStrokes{{10, 10}, "draw", {}})).has_value())
        << "no strokes at all";
}

TEST(StrokesFileTest, DamageOfAnyKindMakesTheFileUnreadable) {
    const std::string good = boards::encodeStrokes(sample());
    // Damages the first match only, so " 5 4 1" (radius 5, 4 points, 1 gap) hits the first stroke.
    // A piece that isn't found is reported, and then replace throws out_of_range, so no case can
    // pass on undamaged text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Most rows change one thing in a good file. With four points the gap at 2 is accepted, while
    // 0 and 4 are refused, so a gap lies strictly inside the stroke. The missing gap line is cut
    // by searching back from size - 2, which steps over the closing newline and finds the one
    // before the last line.
    const Case cases[] = {
        {"empty", ""},
        {"another header", replaced("dl-strokes 1", "dl-strokes 2")},
        {"no page", replaced("page 1136 640", "pages 1136 640")},
        {"a page of no size", replaced("page 1136 640", "page 0 640")},
        {"no board", replaced("board colour classification1 3\n", "")},
        {"a board of another kind", replaced("board colour", "board paint")},
        {"a picture name that leaves its folder", replaced("classification1 3", "classification1 ../3")},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"a missing gap line", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
        {"a colour above 1", replaced("stroke 0.25", "stroke 1.25")},
        {"a radius not a number", replaced(" 5 4 1", " nan 4 1")},
        {"a huge radius", replaced(" 5 4 1", " 5000 4 1")},
        {"more points counted than given", replaced(" 5 4 1", " 5 5 1")},
        {"fewer points counted than given", replaced(" 5 4 1", " 5 3 1")},
        {"a gap at 0", replaced("\n2\n", "\n0\n")},
        {"a gap past the points", replaced("\n2\n", "\n4\n")},
        {"a point not a number", replaced("10.5", "1O.5")},
        {"an infinite point", replaced("10.5", "inf")},
        {"text after the strokes", good + "\nmore\n"},
        {"a stray line", replaced("stroke 1 1 1", "hello\nstroke 1 1 1")},
        {"a negative count", replaced(" 5 4 1", " 5 -4 1")},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one can't satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(boards::decodeStrokes(c.text, &error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
