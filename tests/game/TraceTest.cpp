// The trace-along layer on small fixtures written per test: checkpoint hit squares, two
// checkpoints under one pen, finishing a group, the last group, touches off-screen, more
// than four groups and none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "game/lessons/FollowDrawing.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

const Vec2 kPicture{573.13f, 309.49f};  // where the fixture puts the guide, and so the checkpoints

using Group = std::vector<Vec2>;  // checkpoint positions relative to the checkpoint file's root

// Each test writes its own checkpoint file with checkpoints(), then calls open(), which builds the
// trace from the files on disk, so the order matters. Touches go in through the event dispatcher,
// and finished pictures come back through the completion callback into completed_.
class TraceTest : public ::testing::Test {
protected:
    TraceTest() {
        root_ = dltest::freshTestFolder("-resources");
        // Three holders carry four sprites each, named "1" to "4", and the tests find them by
        // holder and number. The guides and process_GB start visible. The marks under "process"
        // start hidden, so a mark that shows was switched on by the trace.
        std::ostringstream layer;
        layer << R"({"version": 1, "root": {"class": "Node", "name": "FollowDrawingLayer", "children": [)"
              << R"({"class": "Node", "name": "drawPngSprite_GB", "children": [)" << sprites(kPicture, true) << "]},"
              << R"({"class": "Node", "name": "process_GB", "children": [)" << sprites({1013, 470}, true) << "]},"
              << R"({"class": "Node", "name": "process", "children": [)" << sprites({1013, 470}, false) << "]},"
              << R"({"class": "Sprite", "name": "Pen", "position": [983, 530]}]}})";
        write("res/FollowDrawingLayer.csb", layer.str());
        // Five pictures per name although the layout has four sprites per holder: the picture
        // "five" has a fifth group, and its images exist too. "absent" is left out on purpose, for
        // the test that expects its files to be reported.
        for (int i = 1; i <= 5; ++i) {
            for (const char* name : {"t", "five", "none", "pair"}) {
                picture("res/DrawDemo/classification1/" + std::string(name) + "/" + std::to_string(i) + ".png");
                picture("res/FollowDrawing/classification1/" + std::string(name) + "/" + std::to_string(i) + ".png");
            }
        }
        // Built in the body rather than as a member initialiser, because it needs root_ and the
        // files written above.
        lesson_ = std::make_unique<dltest::DemoLessonServices>(ctx_, root_);
        // The same folder name under which the pictures and checkpoint files are written; the
        // paths the tests expect contain it.
        lesson_->settings.setString("type_", "classification1");
    }

    // Gives the bare, comma-separated entries; the caller supplies the brackets around them. All
    // four sprites share one position, so only their visibility and texture tell them apart.
    static std::string sprites(Vec2 at, bool visible) {
        std::ostringstream out;
        for (int i = 1; i <= 4; ++i)
            out << (i > 1 ? "," : "") << R"({"class": "Sprite", "name": ")" << i << R"(", "position": [)" << at.x
                << ", " << at.y << "], \"visible\": " << (visible ? "true" : "false") << "}";
        return out.str();
    }
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it. A second write to the same name replaces the first.
        std::ofstream(root_ / name) << text;
    }
    void picture(const std::string& name) {
        fs::create_directories((root_ / name).parent_path());
        engine::Image image(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) image.setPixel(x, y, engine::Color4B{200, 100, 50, 255});
        std::string error;
        // ASSERT needs a void function and returns from this helper only; the failure is still
        // recorded as fatal for the test.
        ASSERT_TRUE(engine::writePngFile((root_ / name).string(), image, &error)) << error;
    }
    // Groups become nodes named from "1", each holding one node per checkpoint. For example {{{0,
    // 0}}, {{50, 50}}} gives nodes "1" and "2" with one child each, and an empty list gives a
    // valid file with no group at all.
    void checkpoints(const std::string& name, const std::vector<Group>& groups) {
        std::ostringstream out;
        out << R"({"version": 1, "root": {"class": "Node", "name": "FollowDemo", "children": [)";
        for (std::size_t g = 0; g < groups.size(); ++g) {
            out << (g ? "," : "") << R"({"class": "Node", "name": ")" << g + 1 << R"(", "children": [)";
            for (std::size_t i = 0; i < groups[g].size(); ++i)
                out << (i ? "," : "") << R"({"class": "Node", "name": "p", "position": [)" << groups[g][i].x << ", "
                    << groups[g][i].y << "]}";
            out << "]}";
        }
        out << "]}}";
        write("res/FollowDrawing/classification1/FollowDemoDrawing" + name + ".csb", out.str());
    }

    // The trace of `name` in a running scene, at its active place x = 0.
    FollowDrawing* open(const std::string& name) {
        if (lesson_->scene) lesson_->scene->onExit();  // one trace takes the touches at a time
        lesson_->scene = engine::Scene::create();
        lesson_->scene->onEnter();
        FollowDrawing* trace = FollowDrawing::createScene(name);
        // A null trace is handed back as it is, so every caller asserts on it before use. The
        // callback can only be set after createScene has returned, which means it misses a
        // completion that happens during building.
        if (trace) {
            lesson_->scene->addChild(trace);
            trace->setOnComplete([this](const std::string& picture) { completed_.push_back(picture); });
        }
        return trace;
    }
    // All three phases use touch id 1, so a down, its moves and its up count as one finger.
    void down(Vec2 at) { lesson_->events.dispatchTouch(engine::TouchPhase::Began, 1, at); }
    void move(Vec2 at) { lesson_->events.dispatchTouch(engine::TouchPhase::Moved, 1, at); }
    void up(Vec2 at) { lesson_->events.dispatchTouch(engine::TouchPhase::Ended, 1, at); }
    // There is no move in between, so whatever a tap hits is hit without dragging.
    void tap(Vec2 at) {
        down(at);
        up(at);
    }
    // Checkpoint positions are stored relative to their file's root, while touches are given in
    // world coordinates. Tests convert with this before they aim at a checkpoint.
    static Vec2 world(engine::Node* checkpoint) { return checkpoint->convertToWorldSpace({0.0f, 0.0f}); }
    // Null and nodes that are not sprites give an empty string, so a search for a file name in it
    // fails as an expectation instead of crashing.
    static std::string texture(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite ? sprite->pictureName() : std::string();
    }
    // The holders are not direct children of the trace but one level further down, so each child
    // of the trace is asked for the holder. The first holder found decides, even if it has no
    // child of the wanted name.
    static engine::Node* child(engine::Node* trace, const char* holder, const char* name) {
        for (engine::Node* c : trace->children())
            if (engine::Node* h = c->getChildByName(holder)) return h->getChildByName(name);
        return nullptr;
    }

    fs::path root_;
    // Declared before scope_ and log_, and so destroyed after them; scope_ is initialised from it.
    // The log capture already runs when the constructor body builds lesson_.
    engine::Context ctx_;
    engine::ScopedContext scope_{ctx_};
    engine::ScopedLogCapture log_;
    std::unique_ptr<dltest::DemoLessonServices> lesson_;
    std::vector<std::string> completed_;
};

TEST_F(TraceTest, HitSquareIncludesItsEdgesAndNothingBeyond) {
    // The square reaches 25 points each way from the checkpoint, edges included. The corner (25,
    // 25) is about 35 away and still hits, which rules out a circle. The last case is inside on y
    // and fails on x alone.
    const struct {
        Vec2 offset;
        bool hit;
    } cases[] = {
        {{25.0f, -25.0f}, true}, {{-25.0f, 25.0f}, true}, {{0.0f, 0.0f}, true},  {{25.0f, 25.0f}, true},
        {{25.5f, 0.0f}, false},  {{0.0f, -25.5f}, false}, {{-25.5f, 25.0f}, false},
    };
    // The second checkpoint is 290 points to the right, out of reach of every case. It keeps group
    // 1 unfinished after a hit, so the count drops to 1 and does not switch to group 2's list.
    checkpoints("t", {{{10, 20}, {300, 100}}, {{0, 0}}});
    for (const auto& c : cases) {
        // A hit removes the checkpoint, so each case needs a newly built trace.
        FollowDrawing* trace = open("t");
        ASSERT_NE(trace, nullptr);
        const std::vector<engine::Node*> before = trace->getCollision();
        ASSERT_EQ(before.size(), 2u);
        const Vec2 w = world(before[0]);
        tap({w.x + c.offset.x, w.y + c.offset.y});
        EXPECT_EQ(trace->getCollision().size(), c.hit ? 1u : 2u) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(trace->currentGroup(), 0);
    }
}

TEST_F(TraceTest, CheckpointsSitOnThePicturePositionAndNoOtherGroupIsTested) {
    checkpoints("t", {{{10, 20}, {200, 0}}, {{10, 20}}});
    FollowDrawing* trace = open("t");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->picturePosition(), kPicture);
    const Vec2 w = world(trace->getCollision()[0]);
    // With the picture at (573.13, 309.49), the checkpoint (10, 20) lands at (583.13, 329.49). The
    // tolerance allows for float rounding in the transforms.
    EXPECT_NEAR(w.x, kPicture.x + 10, 1e-3);
    EXPECT_NEAR(w.y, kPicture.y + 20, 1e-3);
    tap(w);
    // Group 2's checkpoint lies under the same point but is not the current group's.
    EXPECT_EQ(trace->tools()->children()[1]->childCount(), 1u);
    EXPECT_EQ(trace->getCollision().size(), 1u);
}

TEST_F(TraceTest, TwoCheckpointsUnderOnePenBothGo) {
    // From the first checkpoint, (10, 0) and (-10, 5) are also within 25 points, so one tap
    // removes three, and only (200, 0) stays. The first two are neighbours in the list, which
    // would expose a removal loop that skips the entry after a removed one.
    checkpoints("pair", {{{0, 0}, {10, 0}, {200, 0}, {-10, 5}}, {{0, 0}}});
    FollowDrawing* trace = open("pair");
    ASSERT_NE(trace, nullptr);
    tap(world(trace->getCollision()[0]));
    const std::vector<engine::Node*> left = trace->getCollision();
    ASSERT_EQ(left.size(), 1u);
    // position() is relative to the parent, so this is the 200 from the file, without the
    // picture's offset.
    EXPECT_NEAR(left[0]->position().x, 200.0f, 1e-4);
}

TEST_F(TraceTest, FinishingGroupOneOfThreeFixesItAndMovesTheGuideAndTheMark) {
    // The two checkpoints are 60 apart, more than the reach of 25, so the touch start takes the
    // first only and the move must take the second.
    checkpoints("t", {{{0, 0}, {60, 0}}, {{0, 100}}, {{0, -100}}});
    FollowDrawing* trace = open("t");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->groupCount(), 3);
    // Before: guide 1 alone, mark 1 blinking with progress image 1.
    EXPECT_TRUE(child(trace, "drawPngSprite_GB", "1")->isVisible());
    EXPECT_FALSE(child(trace, "drawPngSprite_GB", "2")->isVisible());

    // Copied before the first touch, because getCollision() shrinks with each hit. group[1] is
    // still in play when its position is read for the move.
    const std::vector<engine::Node*> group = trace->getCollision();
    down(world(group[0]));
    move(world(group[1]));
    ASSERT_EQ(trace->currentGroup(), 1);
    EXPECT_EQ(trace->getDrawNode()->segmentCount(), 0u) << "the stencil is cleared";
    ASSERT_EQ(trace->fixedPictures().size(), 1u);
    engine::Node* fixed = trace->fixedPictures()[0];
    // The finished picture hangs on the trace itself and not under the clipper, so clearing the
    // stencil does not hide it.
    EXPECT_EQ(fixed->parent(), trace);
    EXPECT_NE(texture(fixed).find("classification1/t/1.png"), std::string::npos) << texture(fixed);
    EXPECT_EQ(fixed->color(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(fixed->position(), kPicture);
    // The clipper now holds the picture of group 2 alone, ready to be uncovered by the next
    // strokes.
    ASSERT_EQ(trace->clipper()->childCount(), 1u);
    EXPECT_NE(texture(trace->clipper()->children()[0]).find("classification1/t/2.png"), std::string::npos);
    for (const char* g : {"1", "2", "3", "4"})
        EXPECT_EQ(child(trace, "drawPngSprite_GB", g)->isVisible(), std::string(g) == "2") << g;
    for (const char* m : {"1", "2", "3", "4"}) {
        engine::Node* mark = child(trace, "process", m);
        // The current mark is recognised by its one running action. Its visibility is left out
        // here, since it changes while the mark blinks.
        const bool current = std::string(m) == "2";
        EXPECT_EQ(lesson_->actions.numberOfRunningActions(mark), current ? 1u : 0u) << m;
        if (!current) {
            EXPECT_FALSE(mark->isVisible()) << m;
        }
    }
    // Both picture folders hold a t/2.png, so the folder name is part of the check.
    EXPECT_NE(texture(child(trace, "process", "2")).find("FollowDrawing/classification1/t/2.png"), std::string::npos);
    // The mark blinks: one toggle a second, so it is hidden at some frame and shown at another.
    bool seenHidden = false, seenShown = false;
    for (int f = 0; f < 70; ++f) {
        lesson_->frame();
        (child(trace, "process", "2")->isVisible() ? seenShown : seenHidden) = true;
    }
    // Seeing both states takes at least one toggle within the 70 frames.
    EXPECT_TRUE(seenHidden && seenShown);
    EXPECT_TRUE(completed_.empty());
}

TEST_F(TraceTest, FinishingTheLastGroupHidesTheMarksAndOpensTheColouringBoardOnce) {
    checkpoints("t", {{{0, 0}}, {{50, 50}}});
    FollowDrawing* trace = open("t");
    ASSERT_NE(trace, nullptr);
    tap(world(trace->getCollision()[0]));
    // The list is read again because the first tap finished group 1, and getCollision() now gives
    // the checkpoint of group 2.
    tap(world(trace->getCollision()[0]));
    EXPECT_TRUE(trace->isComplete());
    EXPECT_EQ(completed_, std::vector<std::string>{"t"});
    EXPECT_EQ(trace->fixedPictures().size(), 2u);
    EXPECT_EQ(trace->clipper()->childCount(), 0u);
    for (const char* m : {"1", "2", "3", "4"}) {
        EXPECT_FALSE(child(trace, "process", m)->isVisible()) << m;
        EXPECT_EQ(lesson_->actions.numberOfRunningActions(child(trace, "process", m)), 0u) << m;
    }
    // Later touches hand over no second time.
    tap({100, 100});
    EXPECT_EQ(completed_.size(), 1u);
}

TEST_F(TraceTest, OffScreenTouchesAreClaimedButDrawAndMoveNothing) {
    checkpoints("t", {{{0, 0}, {100, 0}}});
    FollowDrawing* trace = open("t");
    ASSERT_NE(trace, nullptr);
    // Only a trace at x = 0 takes part in drawing, so this shift makes it inactive.
    trace->setPositionX(1136.0f);
    const Vec2 penAt = trace->pen()->position();
    const Vec2 w = world(trace->getCollision()[0]);
    // Taking the shift off again gives the spot where the checkpoint would be at x = 0.
    // onTouchBegan is called directly because its return value, the claim, is what matters here.
    engine::Touch touch(1, {w.x - 1136.0f, w.y});
    EXPECT_TRUE(trace->onTouchBegan(touch));
    // This touch is exactly on the shifted checkpoint, at x = 573.13 + 1136 = 1709.13, so it would
    // count as a hit if the trace were active.
    down(w);
    move({w.x + 5, w.y});
    up({w.x + 5, w.y});
    EXPECT_EQ(trace->getDrawNode()->segmentCount(), 0u);
    EXPECT_EQ(trace->pen()->position(), penAt);
    EXPECT_EQ(trace->getCollision().size(), 2u);
}

TEST_F(TraceTest, FingerPaintsFortyPointLinesAndCarriesThePen) {
    // The checkpoints end up at about (573, 309) and (873, 609), far from the strokes below.
    // Nothing is hit, so no finished group clears the segments before they are read.
    checkpoints("t", {{{0, 0}, {300, 300}}});
    FollowDrawing* trace = open("t");
    ASSERT_NE(trace, nullptr);
    down({400, 200});
    move({420, 210});
    const auto& segments = trace->getDrawNode()->segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].from, Vec2(400, 200));  // a disc at the touch start
    EXPECT_EQ(segments[0].to, Vec2(400, 200));
    EXPECT_EQ(segments[1].from, Vec2(400, 200));
    EXPECT_EQ(segments[1].to, Vec2(420, 210));
    // The radius is half the line width: 20 gives the forty points.
    EXPECT_EQ(segments[1].radius, 20.0f);
    EXPECT_EQ(segments[1].color.a, 1.0f);
    EXPECT_EQ(trace->pen()->position(), Vec2(420, 210));
    EXPECT_EQ(trace->pen()->globalZOrder(), 100.0f);
}

TEST_F(TraceTest, MoreThanFourGroupsTracesFourAndWarnsOnce) {
    // Groups 50 points apart, so a tap on one checkpoint is outside the square of the next.
    checkpoints("five", {{{0, 0}}, {{0, 50}}, {{0, 100}}, {{0, 150}}, {{0, 200}}});
    FollowDrawing* trace = open("five");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->groupCount(), 4);
    EXPECT_EQ(log_.count("only the first 4 are traced"), 1u);
    for (int g = 0; g < 4; ++g) {
        ASSERT_EQ(trace->getCollision().size(), 1u) << g;
        // Each group has a single checkpoint, so each tap finishes one group and the next pass
        // reads the list of the following one.
        tap(world(trace->getCollision()[0]));
    }
    EXPECT_TRUE(trace->isComplete());
    EXPECT_EQ(completed_, std::vector<std::string>{"five"});
    EXPECT_EQ(trace->fixedPictures().size(), 4u);
    // After the fourth group touches still carry the pen but draw nothing.
    const std::size_t drawn = trace->getDrawNode()->segmentCount();
    down({100, 100});
    move({150, 120});
    EXPECT_EQ(trace->pen()->position(), Vec2(150, 120));
    EXPECT_EQ(trace->getDrawNode()->segmentCount(), drawn);
    EXPECT_EQ(log_.count("only the first 4 are traced"), 1u);
}

TEST_F(TraceTest, NoGroupHandsOverAtOnce) {
    // The file exists but has no group, which counts as complete at once. A file that is not there
    // does not, as the next test shows.
    checkpoints("none", {});
    FollowDrawing* trace = open("none");
    ASSERT_NE(trace, nullptr);
    // The hand-over runs while the layer is built, before a completion can be set here.
    EXPECT_TRUE(trace->isComplete());
    EXPECT_TRUE(log_.contains("picture \"none\" traced"));
}

TEST_F(TraceTest, MissingPictureFilesStillBuildTheLayerAndSayWhat) {
    FollowDrawing* trace = open("absent");
    ASSERT_NE(trace, nullptr);
    EXPECT_TRUE(log_.contains("no checkpoint file res/FollowDrawing/classification1/FollowDemoDrawingabsent.csb"));
    EXPECT_TRUE(log_.contains("absent/1.png"));
    EXPECT_FALSE(trace->isComplete());
    tap({400, 300});
    // Painting works without any checkpoints: the tap leaves its start disc, and nothing can
    // finish.
    EXPECT_EQ(trace->getDrawNode()->segmentCount(), 1u);
    EXPECT_TRUE(completed_.empty());
}

}  // namespace
