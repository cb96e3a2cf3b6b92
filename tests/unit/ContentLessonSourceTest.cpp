// Lesson sources: what a good source yields, and that every kind of mistake stops the
// build with a message naming the file, line, picture, group and stroke.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/builder/lessons/Checkpoints.h"
#include "content/builder/lessons/LessonBuilder.h"
#include "content/builder/lessons/LessonParser.h"

namespace {

// Four groups around `body`, which becomes group 1.
std::string picture(const std::string& body, const std::string& mode = "strokes") {
    return "picture 1 \"Ball\" " + mode + "\n" + body +
           "group \"b\"\n  oval centre 300 200 radii 20 20\n"
           "group \"c\"\n  line 100 100 200 100\n"
           "group \"d\"\n  curve 100 300 150 350 200 300\n";
}

TEST(ContentLessonSourceTest, AGoodSourceGivesTheStrokesOfTheStrokeDataFormat) {
    const auto r = content::parseLessonSource(
        "category \"Toys\"\n" +
            picture("group \"a\"\n  arc centre 304 226 radii 100 50 angle 0.5 time 4 end 1\n"
                    "  star centre 304 226 radii 80 30 size 5\n  line 100 100 200 100 200 200\n"),
        "classification9", "toys.lesson");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.category.pictures.size(), 1u);
    const content::Group& g = r.category.pictures[0].groups[0];
    ASSERT_EQ(g.strokes.size(), 3u);
    EXPECT_EQ(g.strokes[0].type, content::StrokeType::Arc);
    EXPECT_DOUBLE_EQ(g.strokes[0].endTime, 1.0);
    // An arc keeps its radii, not a position, in its first point: radii 100 50 come back as x 100,
    // y 50.
    EXPECT_DOUBLE_EQ(g.strokes[0].points[0].x, 100.0);
    EXPECT_DOUBLE_EQ(g.strokes[0].points[0].y, 50.0);
    // A star is a closed polyline of ten corners, starting at the top; size applies.
    EXPECT_EQ(g.strokes[1].type, content::StrokeType::Polyline);
    // The first corner is repeated to close the outline, so ten corners give 11 points.
    ASSERT_EQ(g.strokes[1].points.size(), 11u);
    // y grows upwards, so the top corner is the outer radius above the centre: 226 + 80 = 306.
    EXPECT_NEAR(g.strokes[1].points[0].y, 306.0, 1e-9);
    EXPECT_DOUBLE_EQ(g.strokes[1].size, 5.0);
    // Without a time, a polyline's time per segment follows its mean segment at 160 points/s.
    EXPECT_NEAR(g.strokes[2].time, 100.0 / 160.0, 0.006);
    EXPECT_EQ(g.strokes[2].size, 7.0);
}

struct BadSource {
    std::string text;
    std::string message;
};

// GoogleTest finds this overload by the argument's type and prints the expected message for a
// failing case instead of the struct's raw bytes.
void PrintTo(const BadSource& b, std::ostream* os) { *os << b.message; }

class ContentLessonSourceErrorTest : public ::testing::TestWithParam<BadSource> {};

TEST_P(ContentLessonSourceErrorTest, NamesWhereTheMistakeIs) {
    const auto r = content::parseLessonSource(GetParam().text, "classification9", "toys.lesson");
    // The message may be just a part of the error. A source that is accepted leaves nothing to
    // find, so it fails here too.
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLessonSourceErrorTest,
    ::testing::Values(
        BadSource{"picture 1 \"Ball\" strokes\ngroup \"a\"\n  oval centre 300 200 radii 20 20\n",
                  "toys.lesson:1: picture 1 has 1 groups; it needs 4"},
        BadSource{picture("group \"a\"\n  line 100 100 200 100\n  arc centre 300 200 radii 20 20 time 2 end 2\n"),
                  "toys.lesson:4: picture 1 \"Ball\", group 1, stroke 2: an arc's end must lie between 0 and its time"},
        BadSource{picture("group \"a\"\n  oval centre 300 200 radii 300 20\n"),
                  "toys.lesson:3: picture 1 \"Ball\", group 1, stroke 1: the stroke leaves the picture box"},
        BadSource{picture("group \"a\"\n  line 100 100 wobble 200 100\n"), "stroke 1: unknown word 'wobble'"},
        BadSource{picture("group \"a\"\n  curve 100 100\n"), "stroke 1: a curve needs at least two points"},
        BadSource{picture("group \"a\"\n  line 100 100 200 100\n", "slowly"), "'strokes' or 'checkpoints'"},
        BadSource{picture("group \"a\"\n  line 100 100 200 100\nfill #FF00 10 10\n"), "toys.lesson:4: picture 1 \"Ball\": expected: fill #RRGGBB"},
        BadSource{"  line 100 100 200 100\n", "toys.lesson:1: 'line' before the first 'picture'"}));

TEST(ContentLessonSourceTest, AFillThatLeaksOrSitsOnALineFailsTheBuild) {
    const std::string good = picture("group \"a\"\n  oval centre 304 226 radii 100 100\n");
    // The oval spans x 204 to 404 and y 126 to 326, so 30 30 is outside it and 404 226 is exactly
    // on its right edge.
    for (auto [fill, message] : {std::pair{"fill #FF0000 30 30\n", "not enclosed by lines"},
                                 std::pair{"fill #FF0000 404 226\n", "lies on a line"}}) {
        const auto r = content::parseLessonSource(good + fill, "classification9", "toys.lesson");
        // Both fills parse; the mistake comes out only when the picture is built.
        ASSERT_EQ(r.error, "");
        const std::string e = content::buildPicture(testing::TempDir() + "/content-leak", r.category, r.category.pictures[0]);
        EXPECT_NE(e.find(std::string("toys.lesson:10: picture 1, fill")), std::string::npos) << e;
        EXPECT_NE(e.find(message), std::string::npos) << e;
    }
}

TEST(ContentLessonSourceTest, CheckpointModeNeedsAWidthFromTheGamesTable) {
    const auto r = content::parseLessonSource(picture("group \"a\"\n  line 100 100 200 100\n", "checkpoints"),
                                              "classification2", "vehicles.lesson");
    ASSERT_EQ(r.error, "");
    std::string error;
    content::pictureInk(r.category, r.category.pictures[0], error);  // (2, 1) has no entry
    EXPECT_NE(error.find("no line width for piece 1"), std::string::npos) << error;
}

TEST(ContentLessonSourceTest, CheckpointsFollowTheStrokesAndLiftBetweenThem) {
    content::Group g;
    content::Stroke circle;
    circle.type = content::StrokeType::Oval;
    circle.size = 7;
    circle.time = 2;
    circle.centre = {300, 200};
    circle.points = {{100, 100}};
    content::Stroke line;
    line.type = content::StrokeType::Polyline;
    line.size = 7;
    line.time = 1;
    // The circle's lowest point is at y 100, so the y > 60 test below picks out its checkpoints
    // and leaves out the line's.
    line.points = {{50, 50}, {250, 50}};
    g.strokes = {circle, line};
    const content::CheckpointGroup cps = content::groupCheckpoints(g, 0.0);
    ASSERT_GT(cps.size(), 10u);
    EXPECT_TRUE(cps.front().penLift);
    int lifts = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        lifts += cps[i].penLift;
        // The jump to a pen lift is not drawn, so the spacing limit does not apply to it.
        if (i == 0 || cps[i].penLift) continue;
        const double d = std::hypot(cps[i].position.x - cps[i - 1].position.x, cps[i].position.y - cps[i - 1].position.y);
        EXPECT_LE(d, content::kCheckpointSpacing + 1e-9);
        // On the circle, every chord's middle stays within the deviation of the curve.
        if (cps[i].position.y > 60) {
            // The chord's middle, taken from the circle's centre. Its distance falls short of the
            // radius 100 by the gap between chord and curve: a chord of 20 gives 100 - sqrt(9900),
            // about 0.5.
            const double mx = (cps[i].position.x + cps[i - 1].position.x) / 2 - 300;
            const double my = (cps[i].position.y + cps[i - 1].position.y) / 2 - 200;
            EXPECT_LE(100 - std::hypot(mx, my), content::kCheckpointDeviation + 1e-6);
        }
    }
    EXPECT_EQ(lifts, 2);  // the circle's start and the line's start
    // The stroke's end point is itself a checkpoint, not just the last full step before it.
    EXPECT_NEAR(cps.back().position.x, 250, 1e-9);
}

}  // namespace

