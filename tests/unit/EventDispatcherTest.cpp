/*
 * Feeds made-up touches and key presses to an EventDispatcher and checks who hears them and in
 * what order. Listeners are tied to nodes in a running tree, their handlers append a line to a
 * log, and each test compares that log with the exact sequence it expects, so a missing, extra or
 * misplaced call fails. A touch starts with a began that is offered from front to back; whoever
 * claims it is sent the later phases. The last tests go through listenToTouches(), which finds the
 * dispatcher in the context, so the context has to be filled in first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchHandlers.h"
#include "support/EngineFixture.h"

using engine::EventDispatcher;
using engine::KeyboardListener;
using engine::KeyCode;
using engine::Node;
using engine::Touch;
using engine::TouchListener;
using engine::TouchPhase;
using engine::Vec2;

namespace {

class EventDispatcherTest : public dltest::EngineFixture {
protected:
    // A touch listener on the node that logs "<name>:<phase>" and claims when asked to.
    TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow = false) {
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the handler runs long after this
        // call has returned; only the log is reached through the fixture.
        l->onTouchBegan = [this, name, claim](const Touch&) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](const Touch&) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](const Touch&) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](const Touch&) { log.push_back(name + ":cancelled"); };
        events.addListener(l, node);
        return l;
    }

    // The order of the arguments differs from dispatchTouch(), which takes the finger before the
    // place. Tests with one finger can leave out both.
    void touch(TouchPhase phase, Vec2 at = {10, 10}, int id = 0) { events.dispatchTouch(phase, id, at); }
    // A claiming listener logs three lines for a tap (began, moved, ended), a listener that
    // declines logs only its began.
    void tap() {
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved, {12, 12});
        touch(TouchPhase::Ended, {12, 12});
    }

    EventDispatcher events;
    // Grows over the whole test, so a test with several rounds clears it before the next one.
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(EventDispatcherTest, BeganReachesListenersFrontMostFirst) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the nodes as arguments.
        void (*arrange)(Node* a, Node* b, Node* root);
        Log expected;
    };
    // Neither listener claims in these cases, so a tap leaves exactly two began lines and their
    // order is the whole result. Node b is added after a and is in front unless the case
    // rearranges them.
    const Case cases[] = {
        {"later sibling in front", [](Node*, Node*, Node*) {}, {"b:began", "a:began"}},
        {"higher local z in front", [](Node* a, Node*, Node*) { a->setLocalZOrder(1); }, {"a:began", "b:began"}},
        {"global z beats tree order", [](Node* a, Node*, Node*) { a->setGlobalZOrder(5.0f); }, {"a:began", "b:began"}},
        {"hidden keeps its place", [](Node*, Node* b, Node*) { b->setVisible(false); }, {"b:began", "a:began"}},
        {"child in front of parent",
         [](Node* a, Node* b, Node*) {
             // Leaving the parent gives up the parent's reference. The retain keeps b alive until
             // a has taken it as a child, and the release then balances it.
             b->retain();
             b->removeFromParent();
             a->addChild(b);
             b->release();
         },
         {"b:began", "a:began"}},
        {"negative z child behind parent",
         [](Node* a, Node* b, Node*) {
             // The same move between parents as above, but with local z -1, which puts the child
             // behind its parent, so a hears the began first.
             b->retain();
             b->removeFromParent();
             a->addChild(b, -1);
             b->release();
         },
         {"a:began", "b:began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Node* a = addRunningNode();
        Node* b = addRunningNode();
        listen(a, "a", false);
        listen(b, "b", false);
        // The tree is rearranged after both listeners were added, so the order has to follow the
        // tree as it is when the touch arrives, not the order of registration.
        c.arrange(a, b, root.get());
        tap();
        EXPECT_EQ(log, c.expected);
        // Removing the nodes drops the parent's references and draining the pool drops the pool's.
        // Both are needed before the nodes are destroyed and the next case starts without
        // listeners.
        root->removeAllChildren();
        pool.drain();
        EXPECT_EQ(events.listenerCount(), 0u);  // destroyed nodes take their listeners along
    }
}

TEST_F(EventDispatcherTest, OnlyClaimersGetTheRestOfTheTouch) {
    // Nodes are added from back to front, since a later sibling lies in front of an earlier one.
    listen(addRunningNode(), "back", true);
    listen(addRunningNode(), "middle", false);
    listen(addRunningNode(), "front", true);
    tap();
    // Three began lines, then two moved and two ended: "middle" declined and drops out after its
    // began, without stopping the offer to "back".
    EXPECT_EQ(log, (Log{"front:began", "middle:began", "back:began", "front:moved", "back:moved", "front:ended",
                        "back:ended"}));
}

TEST_F(EventDispatcherTest, SwallowingClaimerHidesTheBeganFromListenersBehind) {
    listen(addRunningNode(), "back", true);
    listen(addRunningNode(), "front", true, /*swallow=*/true);
    tap();
    EXPECT_EQ(log, (Log{"front:began", "front:moved", "front:ended"}));

    // Swallowing matters only when it claims.
    log.clear();
    // The first two nodes leave the running tree here, which silences their listeners. Otherwise
    // "back" and "front" would appear twice in the next log.
    root->removeAllChildren();
    listen(addRunningNode(), "back", true);
    listen(addRunningNode(), "front", false, /*swallow=*/true);
    tap();
    EXPECT_EQ(log, (Log{"front:began", "back:began", "back:moved", "back:ended"}));
}

TEST_F(EventDispatcherTest, PausedNotRunningOrDisabledListenersGetNothing) {
    Node* paused = addRunningNode();
    // The silent listeners would all claim, so a touch that reached one by mistake would add
    // several lines to the log.
    listen(paused, "paused", true);
    paused->pause();
    Node* detached = Node::create();  // never entered a running tree
    listen(detached, "detached", true);
    listen(addRunningNode(), "disabled", true)->setEnabled(false);
    // This node is added last and is in front, but its listener does not swallow. The silence of
    // the others therefore comes from their own state and not from being covered.
    Node* live = addRunningNode();
    listen(live, "live", true);
    // A key must not reach touch listeners; the log below has no line for it.
    events.dispatchKey(KeyCode::Back, false);
    tap();
    EXPECT_EQ(log, (Log{"live:began", "live:moved", "live:ended"}));

    // A claimer paused in the middle of its touch misses the events of that time.
    log.clear();
    touch(TouchPhase::Began);
    // Pausing holds back events but does not give up the claim: the moved is lost, and after
    // resume() the ended still arrives without a new began.
    live->pause();
    touch(TouchPhase::Moved);
    live->resume();
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, (Log{"live:began", "live:ended"}));
}

TEST_F(EventDispatcherTest, ListenersMayChangeDuringDispatch) {
    Node* backNode = addRunningNode();
    TouchListener* back = listen(backNode, "back", true);
    Node* middleNode = addRunningNode();
    listen(middleNode, "middle", true);
    TouchListener* front = listen(addRunningNode(), "front", true);
    // The front listener removes the one behind it, destroys the middle node and adds
    // a listener of its own, all while the began is being offered.
    front->onTouchBegan = [&](const Touch&) {
        log.push_back("front:began");
        events.removeListener(back);
        middleNode->removeFromParent();  // destroyed: its listener goes with it
        // The node is running and the listener would claim, yet it is not offered the began in
        // progress. It joins from the next touch on.
        listen(backNode, "added", true);
        // The handler is still running when its own listener is removed, so the dispatcher has to
        // keep it usable until it returns. Its claim, returned afterwards, brings no further
        // events.
        events.removeListener(front);  // and itself, after this event's began
        return true;
    };
    // Without this the pool would still hold the middle node, and removing it from its parent
    // inside the handler would not destroy it.
    pool.drain();  // the nodes now live by their parent alone
    tap();
    EXPECT_EQ(log, (Log{"front:began"}));  // removed listeners get nothing more, not even moves

    log.clear();
    tap();
    EXPECT_EQ(log, (Log{"added:began", "added:moved", "added:ended"}));
    // Four listeners were added and three are gone: "back" and "front" by removal, "middle" with
    // its node.
    EXPECT_EQ(events.listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, TouchCarriesStartPreviousAndDelta) {
    std::vector<Touch> seen;
    auto* l = TouchListener::create();
    l->onTouchBegan = [&](const Touch& t) {
        // Copies are kept, so the values can be compared after the dispatch is over.
        seen.push_back(t);
        return true;
    };
    l->onTouchMoved = [&](const Touch& t) { seen.push_back(t); };
    l->onTouchEnded = [&](const Touch& t) { seen.push_back(t); };
    events.addListener(l, addRunningNode());
    touch(TouchPhase::Began, {100, 50}, 3);
    // Each delta is measured from the event before, not from the start: (110 - 100, 40 - 50) gives
    // (10, -10), and the ended gives (115 - 110, 0), that is (5, 0).
    touch(TouchPhase::Moved, {110, 40}, 3);
    touch(TouchPhase::Ended, {115, 40}, 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].delta(), Vec2(0, 0));
    EXPECT_EQ(seen[1].delta(), Vec2(10, -10));
    EXPECT_EQ(seen[1].previousLocation(), Vec2(100, 50));
    EXPECT_EQ(seen[2].delta(), Vec2(5, 0));
    for (const Touch& t : seen) {
        EXPECT_EQ(t.startLocation(), Vec2(100, 50));
        EXPECT_EQ(t.id(), 3);
    }
    // The ended closes the touch, so the dispatcher no longer has an active one.
    EXPECT_FALSE(events.activeTouch().has_value());
}

TEST_F(EventDispatcherTest, SecondFingerIsIgnoredAndALostEndIsCancelled) {
    listen(addRunningNode(), "l", true);
    touch(TouchPhase::Began, {1, 1}, 1);
    // Finger 1 is still down, so the three events of finger 2 are dropped, and the active touch
    // keeps following finger 1 to (4, 4).
    touch(TouchPhase::Began, {2, 2}, 2);  // second finger
    touch(TouchPhase::Moved, {3, 3}, 2);
    touch(TouchPhase::Ended, {3, 3}, 2);
    touch(TouchPhase::Moved, {4, 4}, 1);
    EXPECT_EQ(log, (Log{"l:began", "l:moved"}));
    EXPECT_EQ(events.activeTouch()->location(), Vec2(4, 4));

    log.clear();
    // A began from the finger that is already active means that its touch never finished. The old
    // claim is cancelled first, so a listener does not see two begans in a row without an end.
    touch(TouchPhase::Began, {5, 5}, 1);  // finger 1 again: its end was lost
    EXPECT_EQ(log, (Log{"l:cancelled", "l:began"}));
}

TEST_F(EventDispatcherTest, KeysReachEveryKeyboardListenerFrontMostFirst) {
    std::vector<std::string> keys;
    for (const char* name : {"back", "front"}) {
        auto* k = KeyboardListener::create();
        // Only releases have a handler, so the press dispatched below must leave the list empty.
        k->onKeyReleased = [&keys, name](KeyCode code) {
            if (code == KeyCode::Back) keys.push_back(name);
        };
        events.addListener(k, addRunningNode());
    }
    events.dispatchKey(KeyCode::Back, /*pressed=*/true);
    EXPECT_TRUE(keys.empty());
    events.dispatchKey(KeyCode::Back, /*pressed=*/false);
    EXPECT_EQ(keys, (std::vector<std::string>{"front", "back"}));
}

TEST_F(EventDispatcherTest, ASwallowingKeyboardListenerKeepsEveryKeyFromTheListenersBehindIt) {
    std::vector<std::string> keys;
    KeyboardListener* middle = nullptr;
    KeyboardListener* back = nullptr;
    for (const char* name : {"back", "middle", "front"}) {
        auto* k = KeyboardListener::create();
        k->onKeyReleased = [&keys, name](KeyCode) { keys.push_back(name); };
        events.addListener(k, addRunningNode());
        // Wrapped in a string to compare the text; comparing the bare pointers would compare
        // addresses.
        if (std::string(name) == "middle") middle = k;
        if (std::string(name) == "back") back = k;
    }
    middle->setSwallowKeys(true);
    events.dispatchKey(KeyCode::Back, /*pressed=*/false);
    // A second, different key shows that swallowing is not tied to one key: both times the list
    // gets "front" and "middle" but not "back".
    events.dispatchKey(KeyCode::Escape, /*pressed=*/false);
    EXPECT_EQ(keys, (std::vector<std::string>{"front", "middle", "front", "middle"}));

    // Without a handler for presses it still takes them; paused, it takes nothing.
    keys.clear();
    back->onKeyPressed = [&keys](KeyCode) { keys.push_back("back pressed"); };
    events.dispatchKey(KeyCode::Back, /*pressed=*/true);
    EXPECT_TRUE(keys.empty());
    keys.clear();
    // A paused node's listener neither hears keys nor swallows them, so "back" is reached again.
    middle->node()->pause();
    events.dispatchKey(KeyCode::Back, /*pressed=*/false);
    EXPECT_EQ(keys, (std::vector<std::string>{"front", "back"}));
}

}  // namespace

namespace {

// A screen's own touch methods, one of them overridden, as touchHandlersOf() takes them.
struct TouchScreen {
    explicit TouchScreen(std::vector<std::string>* into) : log(into) {}
    virtual ~TouchScreen() = default;
    virtual bool onTouchBegan(const Touch&) { log->push_back("screen:began"); return true; }
    virtual void onTouchMoved(const Touch&) { log->push_back("screen:moved"); }
    virtual void onTouchEnded(const Touch&) { log->push_back("screen:ended"); }
    // Points to the fixture's log and is not owned here.
    std::vector<std::string>* log;
};
// Overrides only the ended, so "derived:ended" in a log proves that the call went through the
// virtual method.
struct DerivedScreen : TouchScreen {
    using TouchScreen::TouchScreen;
    void onTouchEnded(const Touch&) override { log->push_back("derived:ended"); }
};

TEST_F(EventDispatcherTest, ListenToTouchesRegistersTheScreensHandlersAtItsNode) {
    // listenToTouches() is not given a dispatcher; it takes the one in the context.
    context.events = &events;
    DerivedScreen screen(&log);
    Node* back = addRunningNode();
    listen(back, "back", true);
    Node* front = addRunningNode();
    // The handlers are made from a base pointer on purpose: the override in DerivedScreen must
    // still be the one called.
    engine::TouchHandlers handlers = engine::touchHandlersOf(static_cast<TouchScreen*>(&screen));
    // TouchScreen has no method for a cancelled touch, so that handler is added by hand.
    handlers.cancelled = [this](const Touch&) { log.push_back("screen:cancelled"); };
    TouchListener* listener = engine::listenToTouches(front, /*swallowTouches=*/true, std::move(handlers));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->node(), front);
    EXPECT_TRUE(listener->swallowsTouches());
    tap();
    EXPECT_EQ(log, (Log{"screen:began", "screen:moved", "derived:ended"}));  // swallowed: "back" saw nothing

    log.clear();
    touch(TouchPhase::Began);
    events.cancelTouch();
    EXPECT_EQ(log, (Log{"screen:began", "screen:cancelled"}));

    // Not swallowing, and only the handlers given: without `began` it never claims.
    log.clear();
    engine::TouchHandlers endedOnly;
    endedOnly.ended = [this](const Touch&) { log.push_back("quiet:ended"); };
    // This node is now in front of the screen. Its listener does not claim the began, so its ended
    // handler is not called, and the tap goes to the screen behind it.
    TouchListener* quiet = engine::listenToTouches(addRunningNode(), false, std::move(endedOnly));
    ASSERT_NE(quiet, nullptr);
    EXPECT_FALSE(quiet->swallowsTouches());
    tap();
    EXPECT_EQ(log, (Log{"screen:began", "screen:moved", "derived:ended"}));

    // Without a dispatcher in the context there is nothing to register with, and the call returns
    // null instead of a listener.
    context.events = nullptr;
    EXPECT_EQ(engine::listenToTouches(addRunningNode(), true, engine::touchHandlersOf(&screen)), nullptr);
}

// A dialog's blocker: it claims every touch, so nothing behind it hears one, and hears
// only the ends.
TEST_F(EventDispatcherTest, ABlockerClaimsEveryTouchAndHearsItsEnd) {
    context.events = &events;
    // This listener would claim, so any touch that got past the blocker would show up in the log.
    listen(addRunningNode(), "screen", true);
    ASSERT_NE(engine::listenToTouches(addRunningNode(), true,
                                      engine::claimingEveryTouch([this](const Touch&) { log.push_back("blocker:ended"); })),
              nullptr);
    tap();
    tap();
    EXPECT_EQ(log, (Log{"blocker:ended", "blocker:ended"}));
}

}  // namespace
