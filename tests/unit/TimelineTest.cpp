/*
 * Plays a timeline from a fixture file on a node tree and checks the poses, the reported events
 * and the step at which each arrives. The fixture loads both parts, runs the timeline as an action
 * on the box and records events together with its own step counter. Tests then call play and
 * advance frame by frame, where frame 0 takes the first step. The last test needs no fixture: it
 * feeds inline JSON to the scene reader and checks what is logged and what is kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Reported {
    // The test's own count of frames run so far, to be compared with the timeline frame below.
    int step;
    int frame;
    std::string name;
    bool operator==(const Reported&) const = default;
};

// gtest finds this by argument lookup and prints readable entries when two lists differ.
std::ostream& operator<<(std::ostream& os, const Reported& r) {
    return os << "{step " << r.step << ", frame " << r.frame << ", " << r.name << "}";
}

// The box and its timeline from the fixture, the box running under the test root.
class TimelineTest : public dltest::EngineFixture {
protected:
    TimelineTest() : files(DL_TEST_FIXTURES "/scenes") {
        context.files = &files;
        box = loadSceneNode("timeline.csb");
        timeline = loadSceneTimeline("timeline.csb");
        // gtest's fatal assertions cannot be used in a constructor, so a failed load leaves null
        // pointers and each test using them asserts on both first.
        if (!box || !timeline) return;
        root->addChild(box);
        box->runAction(timeline);
        timeline->setFrameEventHandler([this](const TimelineFrameEvent& e) {
            EXPECT_EQ(e.node, box);
            reported.push_back({step, e.frame, e.name});
        });
    }

    void steps(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so an event raised during it carries that frame's
            // number, starting at 1.
            ++step;
            frame(dt);
        }
    }

    Node* plimo() const { return box->getChildByName("Plimo"); }

    // Declared first so that it is already capturing when the constructor body loads the files.
    ScopedLogCapture quiet;  // the fixture's track with a missing target is logged
    FileSystem files;
    Node* box = nullptr;
    Timeline* timeline = nullptr;
    int step = 0;
    std::vector<Reported> reported;
};

}  // namespace

TEST_F(TimelineTest, PlayedOnceReportsEachNamedEventFrameOnceAtItsFrame) {
    ASSERT_TRUE(box && timeline);
    int finished = 0;
    timeline->setPlayFinishedHandler([&](Timeline&) { ++finished; });
    timeline->play(0, 90, false);
    // The range needs 91 steps. The surplus shows that nothing is reported, and the finish handler
    // not called, a second time.
    steps(200);
    // Step 1 shows frame 0, so frame F is reached at step F + 1.
    const std::vector<Reported> want{{46, 45, "123"}, {46, 45, "second"}, {81, 80, "late"}};
    EXPECT_EQ(reported, want);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->currentFrame(), 90);

    // A second play reports the events again, once.
    reported.clear();
    // Restarted so that the second play can be compared with the same expected steps.
    step = 0;
    timeline->play(0, 90, false);
    steps(120);
    EXPECT_EQ(reported, want);
}

TEST_F(TimelineTest, LoopedRangeReportsOnEveryPassAndNothingOutsideIt) {
    ASSERT_TRUE(box && timeline);
    timeline->play(40, 50, true);
    steps(33);  // frames 40..50 are 11 frames: three passes
    std::vector<Reported> want;
    // Frame 45 is the sixth of the range, so it falls on steps 6, 17 and 28. Wrapping from 50 back
    // to 40 costs no extra step, and "late" at frame 80 is never reached.
    for (int pass = 0; pass < 3; ++pass) {
        want.push_back({6 + 11 * pass, 45, "123"});
        want.push_back({6 + 11 * pass, 45, "second"});
    }
    EXPECT_EQ(reported, want);
    EXPECT_TRUE(timeline->isPlaying());
}

TEST_F(TimelineTest, KeyframesPoseTheNodesFrameByFrame) {
    ASSERT_TRUE(box && timeline);
    timeline->play(0, 90, false);
    EXPECT_EQ(box->position(), Vec2(0, 0));  // play() shows the first frame at once
    EXPECT_FALSE(plimo()->isVisible());

    // Expected pose at one frame. Position moves by (2, -1) per frame up to frame 60. Opacity is
    // rounded to the nearest integer: at frame 19 it is 255 * 11 / 20 = 140.25, giving 140, and at
    // frame 29 it is 12.75, giving 13.
    struct Case {
        int frame;
        Vec2 position;
        bool visible;
        int opacity;
        Vec2 scale;
    };
    // Opacity keys come unsorted in the file (30 before 10): held before the first key
    // (frame 10), then 255 -> 0 over frames 10..30.
    const Case cases[] = {
        {0, {0, 0}, false, 255, {1, 1}},
        {19, {38, -19}, false, 140, {1, 1}},     // "hold" keeps 1 until the next key
        {20, {40, -20}, false, 128, {2, 3}},     // opacity halfway from 255 to 0
        {29, {58, -29}, false, 13, {2, 3}},
        {30, {60, -30}, true, 0, {2, 3}},
        {60, {120, -60}, true, 0, {2, 3}},
        {90, {120, -60}, true, 0, {2, 3}},       // after the last key: the last value
    };
    int taken = 0;
    for (const Case& c : cases) {
        // Runs only the steps still missing: after frame 0 one step is taken, so frame 19 needs 20
        // - 1 = 19 more. The rows must therefore stay in ascending frame order.
        steps(c.frame + 1 - taken);  // frame F shows at step F + 1
        taken = c.frame + 1;
        EXPECT_EQ(timeline->currentFrame(), c.frame);
        EXPECT_NEAR(box->position().x, c.position.x, 1e-3) << c.frame;
        EXPECT_NEAR(box->position().y, c.position.y, 1e-3) << c.frame;
        EXPECT_EQ(plimo()->isVisible(), c.visible) << c.frame;
        EXPECT_EQ(plimo()->opacity(), c.opacity) << c.frame;
        EXPECT_FLOAT_EQ(plimo()->scaleX(), c.scale.x) << c.frame;
        EXPECT_FLOAT_EQ(plimo()->scaleY(), c.scale.y) << c.frame;
    }
}

TEST_F(TimelineTest, PausedNodeHoldsItsTimelineAndLongStepsReportSkippedFrames) {
    ASSERT_TRUE(box && timeline);
    timeline->play(0, 90, false);
    steps(10);
    box->pause();
    steps(100);
    // Ten steps reached frame 9, and the 100 steps under pause added nothing.
    EXPECT_EQ(timeline->currentFrame(), 9);
    EXPECT_TRUE(reported.empty());
    box->resume();
    // Two seconds are worth 120 frames, more than the 81 left, so the play ends in this step. The
    // skipped events must still come in frame order.
    steps(1, 2.0f);  // two seconds at once: every remaining frame
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].name, "123");
    EXPECT_EQ(reported[1].name, "second");
    EXPECT_EQ(reported[2].name, "late");
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, HandlerMayRestartThePlayWithoutDoubleReports) {
    ASSERT_TRUE(box && timeline);
    int restarts = 0;
    timeline->setFrameEventHandler([&](const TimelineFrameEvent& e) {
        reported.push_back({step, e.frame, e.name});
        // Restarts only on the first "123". Without the counter each pass would jump back at frame
        // 45 and "late" would never be reached. The play call happens inside the timeline's own
        // event report.
        if (e.name == "123" && restarts++ == 0) timeline->play(40, 90, false);
    });
    timeline->play(0, 90, false);
    steps(100);
    // The restart ends the frame's loop: "second" of that pass is not reported; the
    // new play shows frame 40 at step 47 and reaches 45 at step 52.
    const std::vector<Reported> want{{46, 45, "123"}, {52, 45, "123"}, {52, 45, "second"}, {87, 80, "late"}};
    EXPECT_EQ(reported, want);
}

TEST_F(TimelineTest, MissingTrackTargetIsLoggedOnceAndIgnored) {
    // Opened after the fixture has loaded the same file, so only the messages of the second load
    // and play are counted.
    ScopedLogCapture log;
    Node* other = loadSceneNode("timeline.csb");
    Timeline* t = loadSceneTimeline("timeline.csb");
    ASSERT_TRUE(other && t);
    root->addChild(other);
    other->runAction(t);
    t->play(0, 90, true);
    frames(200);
    EXPECT_EQ(log.count("track target \"Missing/Node\" not found"), 1u);
    // Step 200 is index 199 counted from 0. The loop over 0..90 has 91 frames, so two full passes
    // leave 199 - 182 = 17.
    EXPECT_EQ(t->currentFrame(), 199 % 91);
}

TEST(TimelineReaderTest, BadTimelinePartsAreReportedAndSkipped) {
    // A timeline fragment, the message it must cause and how many tracks and events survive. A bad
    // key is dropped, and its track goes too if no key is left: the position track keeps its
    // second key and counts 1. An unknown ease, an event beyond the last frame or an unknown
    // property is reported, but the item stays.
    struct Case {
        const char* timeline;
        const char* problem;
        std::size_t tracks;
        std::size_t events;
    };
    const Case cases[] = {
        {R"({"fps": -5})", "\"fps\" must be above 0", 0, 0},
        {R"({"tracks": [{"property": "wobble", "keys": [{"frame": 0, "value": 1}]}]})", "unknown property \"wobble\"",
         0, 0},
        {R"({"tracks": [{"property": "rotation", "keys": [{"value": 1}]}]})", "a key needs a \"frame\"", 0, 0},
        {R"({"tracks": [{"property": "position", "keys": [{"frame": 0, "value": 1}, {"frame": 5, "value": [1, 2]}]}]})",
         "\"value\" must be [x, y]", 1, 0},
        {R"({"tracks": [{"property": "opacity", "keys": [{"frame": 0, "value": 9, "ease": "bouncy"}]}]})",
         "unknown ease \"bouncy\"", 1, 0},
        {R"({"events": [{"frame": 3}]})", "needs a \"frame\" and a \"name\"", 0, 0},
        {R"({"length": 10, "events": [{"frame": 30, "name": "x"}]})", "beyond the last frame 10", 0, 1},
        {R"({"tracks": 3})", "\"tracks\" must be an array", 0, 0},
        {R"({"events": [{"frame": 1, "name": "a", "colour": 2}]})", "unknown property \"colour\"", 0, 1},
    };
    for (const Case& c : cases) {
        // Wraps the fragment into a full file text. It has no node tree, which is fine because
        // only the timeline part is asked for.
        const std::string text = std::string(R"({"version": 1, "timeline": )") + c.timeline + "}";
        ScopedLogCapture log;
        SceneFileContents contents = readSceneText(text, "t.csb", SceneParts::Timeline);
        // A bad part does not fail the read; the file still counts as loaded.
        ASSERT_TRUE(contents.ok) << c.timeline;
        ASSERT_NE(contents.timeline, nullptr) << c.timeline;
        EXPECT_TRUE(log.contains(c.problem)) << c.timeline;
        EXPECT_EQ(contents.timeline->tracks.size(), c.tracks) << c.timeline;
        EXPECT_EQ(contents.timeline->events.size(), c.events) << c.timeline;
        // Holds for each row, including the one with -5: a refused rate leaves the default of 60.
        EXPECT_FLOAT_EQ(contents.timeline->framesPerSecond, 60.0f) << c.timeline;
    }
    ScopedLogCapture log;
    // The same text fails when a timeline is required, but loads without any message when the
    // timeline is optional.
    const char* treeOnly = R"({"version": 1, "root": {"class": "Node"}})";
    EXPECT_FALSE(readSceneText(treeOnly, "t.csb", SceneParts::Timeline).ok);
    EXPECT_TRUE(log.contains("t.csb: cannot be loaded: no \"timeline\""));
    // Emptied so that the last check sees only what the second read logs.
    log.clear();
    SceneFileContents any = readSceneText(treeOnly, "t.csb", SceneParts::NodesAndAnyTimeline);
    EXPECT_TRUE(any.ok);
    EXPECT_NE(any.root.get(), nullptr);
    EXPECT_EQ(any.timeline, nullptr);
    EXPECT_EQ(any.problems, 0u);
    EXPECT_TRUE(log.lines().empty());
}
