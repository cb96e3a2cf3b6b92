// The rating prompt over the built resources: when it is shown, its two buttons, and the
// dimmed area that takes every other touch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/menus/CommentsLayer.h"
#include "engine/base/Log.h"
#include "support/GameScreenFixture.h"
#include "support/ShellRun.h"

namespace {

// Runs the rating prompt on a live scene and checks it from outside: whether a window exists,
// which settings were written, which pages were opened and how often the callback ran. Requests go
// through CommentsLayer::IsShowComment, mostly by way of ask(), and taps then close the window.
// The settings GameCount and isDone carry state from one request to the next within a test, so the
// order of requests and taps matters. Tests that need the window at once either preset GameCount
// or pass a threshold of 1.
class RatingPromptTest : public dltest::GameScreenFixture {
protected:
    RatingPromptTest() {
        base = engine::Layer::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(base);
        run(scene);
        frame();
    }
    bool ask(int threshold = 3) {
        return CommentsLayer::IsShowComment(threshold, [this] { ++callbacks; });
    }
    CommentsLayer* window() { return layer<CommentsLayer>(); }
    // The fallback of -1 keeps a counter that was never written apart from a stored 0.
    int count() { return services().settings->getInteger("GameCount", -1); }

    engine::Layer* base = nullptr;
    int callbacks = 0;
};

TEST_F(RatingPromptTest, WithThresholdThreeItShowsFromTheThirdRequestUntilRated) {
    // With threshold 3 the counter stops at 2, one below the threshold: requests 1 and 2 raise it
    // and show nothing, and from request 3 on the window appears while the count stays at 2.
    struct Row { bool shown; int countAfter; } rows[] = {
        {false, 1}, {false, 2}, {true, 2}, {true, 2}, {true, 2}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(ask(), rows[i].shown);
        EXPECT_EQ(count(), rows[i].countAfter);
        EXPECT_EQ(window() != nullptr, rows[i].shown);
        if (window()) {
            EXPECT_EQ(window()->localZOrder(), CommentsLayer::kLocalZ);
            // Closing by cancel leaves isDone unset, which is why the next request shows the
            // window again.
            tapNode("cancel");
            EXPECT_EQ(window(), nullptr);
        }
    }
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(services().settings->has("isDone"));
    ASSERT_TRUE(ask());
    tapThroughGate("rate");
    EXPECT_TRUE(services().settings->getBool("isDone", false));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ask());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(callbacks, 4);  // never run when not shown
}

TEST_F(RatingPromptTest, AThresholdOfOneOrLessShowsAtTheFirstRequestAndCountsNothing) {
    // At these thresholds no request has to pass first, so GameCount is not even created.
    for (int threshold : {1, 0, -5}) {
        SCOPED_TRACE(threshold);
        EXPECT_TRUE(ask(threshold));
        EXPECT_FALSE(services().settings->has("GameCount"));
        tapNode("cancel");
    }
}

TEST_F(RatingPromptTest, OnceRatedItIsNeverShownAndTheCounterIsLeftAlone) {
    services().settings->setBool("isDone", true);
    // Thresholds 0 to 3 cover both the immediate case and the counting one; isDone overrules both.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ask(i));
    EXPECT_FALSE(services().settings->has("GameCount"));
    // Creating the layer directly is refused as well, so the rule does not depend on
    // IsShowComment.
    EXPECT_EQ(CommentsLayer::createLayer(1, {}), nullptr);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(RatingPromptTest, CancelRunsTheCallbackAndClosesWithoutWriting) {
    // A count of 2 is one below the threshold of 3, so the very next request shows the window.
    services().settings->setInteger("GameCount", 2);
    ASSERT_TRUE(ask());
    // Taken after the window opened, so any difference later comes from the cancel tap.
    const auto before = services().settings->entries();
    tapNode("cancel");
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(services().settings->entries(), before);
    EXPECT_TRUE(opened().empty());
}

TEST_F(RatingPromptTest, RateOpensTheStorePageOnceStoresIsDoneThenRunsTheCallback) {
    services().settings->setInteger("GameCount", 2);
    bool doneWhenCalled = false;
    // A callback of its own replaces ask() here because it must read isDone at the moment it runs,
    // proving the flag is stored first.
    ASSERT_TRUE(CommentsLayer::IsShowComment(3, [&] {
        ++callbacks;
        doneWhenCalled = services().settings->getBool("isDone", false);
    }));
    tapThroughGate("rate");
    frames(2);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_NE(opened()[0].find("/store/apps/details?id="), std::string::npos) << opened()[0];
    EXPECT_TRUE(services().settings->getBool("isDone", false));
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(doneWhenCalled);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(RatingPromptTest, AnEmptyCallbackJustCloses) {
    // Cancel has to come first: rate stores isDone, after which no further request would show the
    // window.
    for (const char* button : {"cancel", "rate"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(CommentsLayer::IsShowComment(1, {}));
        if (std::string(button) == "rate") tapThroughGate(button); else tapNode(button);
        EXPECT_EQ(window(), nullptr);
    }
}

TEST_F(RatingPromptTest, TheDimmedAreaTakesEveryOtherTouch) {
    int below = 0;
    engine::Button* under = engine::Button::create("commentsWindow/e_rateBtn_r.png");
    under->setPosition(80, 80);
    under->setName("under");
    under->setTouchHandler([&](engine::Button*, engine::TouchEventType t) { below += t == engine::TouchEventType::Ended; });
    base->addChild(under);
    // Proves the button is reachable without the window, so a count still at 1 later means the
    // touches were held back.
    tap({80, 80});
    ASSERT_EQ(below, 1);

    ASSERT_TRUE(ask(1));
    EXPECT_EQ(window()->opacity(), 150);
    EXPECT_FALSE(window()->cascadesOpacity());  // the window itself is not dimmed
    for (engine::Vec2 p : {engine::Vec2{80, 80}, engine::Vec2{568, 320}, engine::Vec2{1100, 600}}) tap(p);
    // The drag starts on the covered button, so a moving touch is checked as well as taps.
    drag({80, 80}, {400, 300}, 10);
    EXPECT_EQ(below, 1);
    EXPECT_NE(window(), nullptr);
    EXPECT_EQ(callbacks, 0);
}

// A damaged copy of the window's scene file: each missing node is logged with the file's
// name and its step skipped. With a button left the child closes the window with it; with
// none left, a touch anywhere closes it, so the child is never stuck behind the dimming.
TEST_F(RatingPromptTest, ADamagedWindowFileIsLoggedAndTheWindowCanStillBeClosed) {
    // The first case keeps rate as a way out, and its missing title only has to be logged. The
    // second loses both buttons, so its closer is null and a plain tap must close the window.
    struct Case { std::vector<std::string> renamed; const char* closer; } cases[] = {
        {{"cancel", "title"}, "rate"},
        {{"cancel", "rate"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed.front() + "+" + c.renamed.back());
        ASSERT_NO_FATAL_FAILURE(restartWithRenamedNodes(CommentsLayer::kSceneFile, c.renamed));
        services().settings->remove("isDone");  // the case before may have rated
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::Layer::create());
        run(scene);
        frame();
        // The counter belongs to the fixture and would otherwise carry the first case's run into
        // the second, failing the check for exactly one.
        callbacks = 0;

        // Capturing starts before the request because the missing nodes are reported while the
        // window is being built.
        engine::ScopedLogCapture log;
        ASSERT_TRUE(ask(1));
        for (const std::string& name : c.renamed)
            EXPECT_TRUE(log.contains(std::string(CommentsLayer::kSceneFile) + ": no node \"" + name + "\"")) << name;
        if (c.closer) {
            tap({80, 80});  // the dimmed area still takes touches
            EXPECT_NE(window(), nullptr);
            tapThroughGate(c.closer);
        } else {
            // The same point that left the window open in the other case closes it here.
            tap({80, 80});
        }
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(callbacks, 1);
    }
}

}  // namespace
