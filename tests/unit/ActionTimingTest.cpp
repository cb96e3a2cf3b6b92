// The interval-action protocol and the exact timing of sequences, groups and repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records every call it gets, with the frame number the test sets.
struct Journal {
    int frame = 0;
    std::vector<std::string> lines;
};

class RecordingAction : public IntervalAction {
public:
    static RecordingAction* create(float duration, Journal* journal, std::string name) {
        auto* a = new RecordingAction();
        a->journal_ = journal;
        a->name_ = std::move(name);
        return finishCreate(a, a->initWithDuration(duration));
    }
    void startWithTarget(Node* target) override {
        IntervalAction::startWithTarget(target);
        log("start");
    }
    void update(float t) override {
        ts.push_back(t);
        log("update " + std::to_string(t));
    }
    void stop() override {
        log("stop");
        IntervalAction::stop();
    }
    RecordingAction* clone() const override { return create(duration_, journal_, name_); }
    RecordingAction* reverse() const override { return clone(); }

    std::vector<float> ts;

private:
    void log(const std::string& what) {
        journal_->lines.push_back(std::to_string(journal_->frame) + " " + name_ + " " + what);
    }
    Journal* journal_ = nullptr;
    std::string name_;
};

class ActionTimingTest : public dltest::EngineFixture {
protected:
    // Plays frames, numbering them from 1 in the journal.
    void play(int n) {
        for (int i = 0; i < n; ++i) {
            ++journal.frame;
            frame();
        }
    }
    Journal journal;
};

}  // namespace

TEST_F(ActionTimingTest, FirstStepIsTheStartAndTheLastReachesOneExactly) {
    Node* n = addRunningNode();
    RefPtr<RecordingAction> a(RecordingAction::create(1.0f, &journal, "a"));
    n->runAction(a.get());
    play(60);
    ASSERT_EQ(a->ts.size(), 60u);
    EXPECT_EQ(a->ts.front(), 0.0f);
    EXPECT_LT(a->ts.back(), 1.0f);
    EXPECT_FALSE(a->isDone());
    play(1);  // 1 s after the first step
    EXPECT_EQ(a->ts.back(), 1.0f);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    for (std::size_t i = 1; i < a->ts.size(); ++i) EXPECT_GT(a->ts[i], a->ts[i - 1]);

    RefPtr<RecordingAction> instant(RecordingAction::create(0.0f, &journal, "z"));
    n->runAction(instant.get());
    play(1);
    EXPECT_EQ(instant->ts, (std::vector<float>{1.0f}));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, SequenceOfTwoSecondsEndsAtTwoSecondsWithExactHandOver) {
    Node* n = addRunningNode();
    auto* first = RecordingAction::create(1.0f, &journal, "first");
    auto* second = RecordingAction::create(1.0f, &journal, "second");
    bool ended = false;
    n->runAction(InSequence::create(first, second, RunCallback::create([&] { ended = true; })));
    play(120);  // frame 1 is the start instant, so 119 frames of time have passed
    EXPECT_FALSE(ended);
    play(1);  // 2 s
    EXPECT_TRUE(ended);

    // Frame 61 is 1 s in: the first part ends, the second starts in the same frame.
    const std::vector<std::string> handOver = {"61 first update 1.000000", "61 first stop", "61 second start",
                                               "61 second update 0.000000"};
    auto at = std::find(journal.lines.begin(), journal.lines.end(), handOver[0]);
    ASSERT_NE(at, journal.lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4), handOver);
    EXPECT_EQ(journal.lines.front(), "1 first start");
    EXPECT_EQ(journal.lines[1], "1 first update 0.000000");
    EXPECT_EQ(journal.lines[journal.lines.size() - 2], "121 second update 1.000000");
}

TEST_F(ActionTimingTest, OverrunCarriesIntoTheNextPartWithinAFrame) {
    Node* n = addRunningNode();
    n->runAction(InSequence::create(MoveByOffset::create(0.3f, {30, 0}), MoveByOffset::create(1.0f, {0, 100})));
    frame();  // start
    frame(0.5f);  // 0.3 s for the first move, 0.2 s into the second
    EXPECT_NEAR(n->position().x, 30.0f, 1e-4f);
    EXPECT_NEAR(n->position().y, 20.0f, 1e-4f);
}

TEST_F(ActionTimingTest, RepeatedCycleOfTwoPointNineSecondsDoesNotDrift) {
    // Where the two nodes below should be at time p into a 2.9 s cycle.
    auto wobbleAt = [](double p) {
        if (p < 1.2) return 0.0;
        if (p < 1.5) return 10 * (p - 1.2) / 0.3;
        if (p < 1.8) return 10 - 10 * (p - 1.5) / 0.3;
        if (p < 2.1) return -10 * (p - 1.8) / 0.3;
        if (p < 2.4) return -10 + 10 * (p - 2.1) / 0.3;
        return 0.0;
    };
    auto swingAt = [](double p) { return p < 1.45 ? 100 * p / 1.45 : 100 * (2.9 - p) / 1.45; };

    // At 60 frames per second a cycle is a whole number of frames; at 64 it is not, so
    // every cycle overruns into the next.
    for (const float dt : {1.0f / 60.0f, 1.0f / 64.0f}) {
        // The logo figure's wobble.
        Node* wobble = addRunningNode();
        auto* turn = RotateByAngle::create(0.3f, 10);
        auto* back = RotateByAngle::create(0.3f, -10);
        wobble->runAction(RepeatEndlessly::create(InSequence::create(
            ScaleToFactor::create(1.2f, 1.0f), turn, turn->reverse(), back, back->reverse(), Wait::create(0.5f))));
        // A node that swings 100 points out and back in the same 2.9 s.
        Node* swing = addRunningNode();
        swing->runAction(RepeatEndlessly::create(
            InSequence::create(MoveByOffset::create(1.45f, {100, 0}), MoveByOffset::create(1.45f, {-100, 0}))));

        frame(dt);  // the start instant
        long played = 0;
        for (const double at : {290.0, 290.0 + 1.35, 290.0 + 2.0}) {
            const long target = std::lround(at / static_cast<double>(dt));
            frames(static_cast<int>(target - played), dt);
            played = target;
            const double p = std::fmod(static_cast<double>(played) * static_cast<double>(dt), 2.9);
            EXPECT_NEAR(wobble->rotation(), wobbleAt(p), 0.01) << "dt " << dt << " at " << at;
            EXPECT_NEAR(swing->position().x, swingAt(p), 0.01) << "dt " << dt << " at " << at;
        }
        wobble->removeFromParent();
        swing->removeFromParent();
    }
}

TEST_F(ActionTimingTest, ParallelLastsAsLongAsItsLongestPart) {
    Node* n = addRunningNode();
    RefPtr<RecordingAction> shortPart(RecordingAction::create(0.5f, &journal, "short"));
    RefPtr<RecordingAction> longPart(RecordingAction::create(1.0f, &journal, "long"));
    n->runAction(InParallel::create(shortPart.get(), longPart.get()));
    play(31);  // 0.5 s
    EXPECT_EQ(shortPart->ts.back(), 1.0f);
    EXPECT_EQ(journal.lines.back(), "31 long update 0.500000");
    play(30);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_EQ(shortPart->ts.size(), 31u);  // rests after its end
    EXPECT_EQ(longPart->ts.back(), 1.0f);
}

TEST_F(ActionTimingTest, CallbackStoppingAllActionsOfItsTargetMidSequence) {
    Node* n = addRunningNode();
    RefPtr<RecordingAction> after(RecordingAction::create(1.0f, &journal, "after"));
    RefPtr<RecordingAction> sibling(RecordingAction::create(5.0f, &journal, "sibling"));
    int calls = 0;
    n->runAction(InSequence::create(MoveByOffset::create(0.5f, {50, 0}), RunCallback::create([&] {
        ++calls;
        n->stopAllActions();
        n->runAction(MoveByOffset::create(0.5f, {0, 50}));
    }), after.get()));
    n->runAction(sibling.get());
    play(31);  // the callback fires at 0.5 s
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(after->ts.empty());         // the rest of the sequence never starts
    EXPECT_EQ(journal.lines.back(), "31 sibling stop");  // stopped before its step this frame
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    play(31);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    EXPECT_NEAR(n->position().x, 50.0f, 1e-3f);
    EXPECT_NEAR(n->position().y, 50.0f, 1e-3f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTimingTest, PausedNodeResumesWhereItStoodAndKeepsTheFullDuration) {
    Node* pen = addRunningNode();
    pen->runAction(MoveToPoint::create(1.0f, {100, 0}));
    frames(31);  // start + 0.5 s
    EXPECT_NEAR(pen->position().x, 50.0f, 1e-3f);
    pen->pause();
    advance(10.0f);
    EXPECT_NEAR(pen->position().x, 50.0f, 1e-3f);
    pen->resume();
    frames(29);
    EXPECT_EQ(pen->numberOfRunningActions(), 1u);
    frame();
    EXPECT_EQ(pen->position(), Vec2(100, 0));
    EXPECT_EQ(pen->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, ActionsRunBeforeEnteringWaitUntilTheNodeRuns) {
    RefPtr<Node> n(Node::create());
    n->runAction(MoveByOffset::create(1.0f, {60, 0}));
    advance(2.0f);
    EXPECT_EQ(n->position(), Vec2(0, 0));
    root->addChild(n.get());
    frames(31);
    EXPECT_NEAR(n->position().x, 30.0f, 1e-3f);
    n->removeFromParent();  // frozen while out of the tree
    advance(1.0f);
    EXPECT_NEAR(n->position().x, 30.0f, 1e-3f);
}

TEST_F(ActionTimingTest, DestroyedNodeDropsItsActionsEvenWhenItRemovesItselfMidStep) {
    // A paper scrap: an eased jump followed by removal, a spin and an orbit, all at once.
    Node* scrap = addRunningNode();
    scrap->setScale(0.5f);
    scrap->runAction(InParallel::create(
        SineEaseInOut::create(InSequence::create(JumpToPoint::create(1.5f, {300, 80}, 200, 1), DetachFromParent::create())),
        RotateToAngle::create(1.5f, 1500), OrbitTurn::create(0.5f, 10, 0, 45, 180, 90, 0)));
    scrap->runAction(InSequence::create(Wait::create(0.7f), RunCallback::create([scrap] { scrap->setGlobalZOrder(10000); })));
    scrap->runAction(RepeatEndlessly::create(Wait::create(1.0f)));
    RefPtr<Node> watch(scrap);
    advance(1.0f);
    EXPECT_EQ(scrap->globalZOrder(), 10000.0f);
    EXPECT_EQ(actions.totalRunningActions(), 2u);
    frames(31);
    EXPECT_EQ(scrap->parent(), nullptr);
    EXPECT_EQ(scrap->rotation(), 1500.0f);
    EXPECT_EQ(scrap->position(), Vec2(300, 80));
    EXPECT_EQ(actions.totalRunningActions(), 1u);
    watch = nullptr;  // the last reference: the scrap is destroyed and its endless action dropped
    EXPECT_EQ(actions.totalRunningActions(), 0u);
    frame();
}

TEST_F(ActionTimingTest, CloneRunsIndependentlyAndUsedActionsCanRunAgain) {
    Node* a = addRunningNode();
    Node* b = addRunningNode();
    auto* move = MoveByOffset::create(0.5f, {10, 0});
    RefPtr<MoveByOffset> keep(move);
    a->runAction(move);
    b->runAction(move->clone());
    advance(1.0f);
    EXPECT_EQ(a->position(), Vec2(10, 0));
    EXPECT_EQ(b->position(), Vec2(10, 0));
    a->runAction(move);  // finished and stopped: may run again
    advance(1.0f);
    EXPECT_EQ(a->position(), Vec2(20, 0));
}
