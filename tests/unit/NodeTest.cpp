/*
 * Checks how nodes behave as a tree: transforms, draw order, enter and exit calls, ownership,
 * opacity and timers. Trees that must be running hang under the fixture's root, and frame() and
 * advance() move its time on; pure geometry and ordering are checked on nodes that never enter a
 * scene. Two node types report what the engine does to them: one writes its enter and exit calls,
 * the other its draws, into a vector that belongs to the test. The last services test stands apart
 * from the fixture because it has to end the services' lives itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Wait.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Slack for floats that went through a rotation, where the cosine of a quarter turn does not come
// out as exactly 0.
constexpr float kTol = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
}

// Records enter and exit calls into a shared journal.
class JournalNode : public Node {
public:
    static JournalNode* create(std::vector<std::string>* journal, std::string name) {
        auto* n = new JournalNode(journal);
        n->setName(std::move(name));
        return finishCreate(n, n->init());
    }
    // The entry is written before the base call, so that a parent stands ahead of its children in
    // the journal.
    void onEnter() override {
        journal_->push_back("enter " + name());
        Node::onEnter();
        if (onEnterHook) onEnterHook();
    }
    // The hook runs before the base call, so a test can change the tree while this node is still
    // in the middle of its exit.
    void onExit() override {
        journal_->push_back("exit " + name());
        if (onExitHook) onExitHook();
        Node::onExit();
    }
    std::function<void()> onEnterHook;
    std::function<void()> onExitHook;

private:
    explicit JournalNode(std::vector<std::string>* journal) : journal_(journal) {}
    // Borrowed, not owned: it must outlive the node, which writes to it on exit too.
    std::vector<std::string>* journal_;
};

std::vector<std::string> namesOf(const std::vector<Node*>& nodes) {
    std::vector<std::string> names;
    for (const Node* n : nodes) names.push_back(n->name());
    return names;
}

// Records the world transform and opacity it is drawn with.
class DrawProbe : public Node {
public:
    static DrawProbe* create(std::vector<std::string>* order, std::string name) {
        auto* n = new DrawProbe(order);
        n->setName(std::move(name));
        return finishCreate(n, n->init());
    }
    // Puts nothing in the queue; a second draw would add the name again and overwrite the stored
    // transform and opacity.
    void draw(RenderQueue&, const AffineTransform& world, float opacity) override {
        order_->push_back(name());
        drawnWorld = world;
        drawnOpacity = opacity;
    }
    AffineTransform drawnWorld;
    // Below any real opacity, so a probe that was not drawn cannot pass for one drawn at 0.
    float drawnOpacity = -1.0f;

private:
    explicit DrawProbe(std::vector<std::string>* order) : order_(order) {}
    std::vector<std::string>* order_;
};

class NodeTest : public dltest::EngineFixture {};

}  // namespace

TEST_F(NodeTest, NodeToParentTransformTable) {
    struct Case {
        const char* what;
        // The anchor is a fraction of the size, and the position says where that point lies in the
        // parent.
        Vec2 position, anchor;
        Size size;
        float sx, sy, rotation;
        Vec2 local, expectedInParent;
    };
    // Worked through for "scale about anchor": the anchor is (10, 5) in the node, so the corner
    // (20, 10) is (10, 5) away from it; scaled by 2 and 3 that is (20, 15), and added to the
    // position it gives (120, 65).
    const Case cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {3, 4}},
        {"translation", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
        {"centre anchor sits at position", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, {10, 5}, {100, 50}},
        {"corner with centre anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, {0, 0}, {90, 45}},
        {"scale about anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, {20, 10}, {120, 65}},
        {"mirrored x", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, {4, 1}, {-4, 1}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"rotation about anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90, {20, 10}, {50, 40}},
        {"scale then rotate", {0, 0}, {0, 0}, {10, 10}, 2, 1, 180, {1, 1}, {-2, -1}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectNear(n->nodeToParentTransform().apply(c.local), c.expectedInParent, c.what);
        // The same row read backwards, which holds the two transforms to being each other's
        // inverse.
        expectNear(n->parentToNodeTransform().apply(c.expectedInParent), c.local, c.what);
    }
}

TEST_F(NodeTest, BoundingBoxIsContentRectInParentCoordinates) {
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    // Half the size, (20, 10), lies on each side of the anchor at (100, 100). Scaling doubles that
    // about the same point, so the corner moves out to (60, 80).
    EXPECT_EQ(n->boundingBox(), Rect(80, 90, 40, 20));
    n->setScale(2.0f);
    EXPECT_EQ(n->boundingBox(), Rect(60, 80, 80, 40));
    n->setScale(1.0f);
    n->setRotation(90);
    // A quarter turn swaps width and height about the centre: 20 wide from 90, 40 high from 80.
    // Compared with slack because of the rotation.
    const Rect r = n->boundingBox();
    EXPECT_NEAR(r.minX(), 90, kTol);
    EXPECT_NEAR(r.minY(), 80, kTol);
    EXPECT_NEAR(r.size.width, 20, kTol);
    EXPECT_NEAR(r.size.height, 40, kTol);
}

TEST_F(NodeTest, WorldAndNodeSpaceConversionsThroughNestedParents) {
    Node* outer = addRunningNode();
    outer->setPosition(100, 200);
    outer->setScale(2.0f);
    Node* inner = Node::create();
    inner->setPosition(10, 10);
    inner->setRotation(90);
    inner->setContentSize({30, 30});
    inner->setAnchorPoint({0.5f, 0.5f});
    outer->addChild(inner);

    // inner's anchor (15, 15) is at (10, 10) in outer, i.e. (120, 220) in the world.
    expectNear(inner->convertToWorldSpace({15, 15}), {120, 220}, "anchor");
    expectNear(inner->worldPosition(), {120, 220}, "world position");
    // One point right of the anchor turns clockwise to one point down, scaled by 2.
    expectNear(inner->convertToWorldSpace({16, 15}), {120, 218}, "rotated offset");
    // The second point lies below inner's rectangle: conversion must not clamp to the content
    // size.
    const Vec2 probes[] = {{0, 0}, {3, -7}, {29, 1}};
    for (Vec2 p : probes) {
        expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(p)), p, "round trip");
    }
    // Undoes outer's own transform: (120 - 100) / 2 and (220 - 200) / 2.
    expectNear(outer->convertToNodeSpace({120, 220}), {10, 10}, "outer space");
}

TEST_F(NodeTest, ChildrenDrawStablyByLocalZThenGlobalZ) {
    Node* parent = Node::create();
    parent->setName("P");
    // Each z value is given to two children that are not added next to each other, so an unstable
    // sort could show.
    const std::pair<const char*, int> kids[] = {{"a", 1}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}, {"f", 0}};
    for (auto [name, z] : kids) {
        Node* k = Node::create();
        k->setName(name);
        parent->addChild(k, z);
    }
    // Adding leaves the children in the order they came, whatever their z.
    EXPECT_EQ(namesOf(parent->children()), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));

    std::vector<Node*> order;
    parent->collectInDrawOrder(order);
    // The parent takes its place between the children below 0 and those from 0 up, so a child with
    // z 0 is drawn over it.
    EXPECT_EQ(namesOf(order), (std::vector<std::string>{"b", "e", "P", "c", "f", "a", "d"}));

    // Global z moves a node in front of everything with a lower value; hidden ones drop out.
    parent->getChildByName("b")->setGlobalZOrder(5);
    parent->getChildByName("c")->setVisible(false);
    order.clear();
    parent->collectInDrawOrder(order);
    // Only b moves, from first to last: its global z of 5 outweighs the local -1 that had put it
    // behind the parent.
    EXPECT_EQ(namesOf(order), (std::vector<std::string>{"e", "P", "f", "a", "d", "b"}));
    order.clear();
    parent->collectFrontToBack(order);
    // The exact reverse of the draw order, so that the node seen on top comes first.
    EXPECT_EQ(namesOf(order), (std::vector<std::string>{"b", "d", "a", "f", "P", "e"}));
    order.clear();
    // With true the hidden c is listed as well, back in its usual place before f.
    parent->collectInDrawOrder(order, true);
    EXPECT_EQ(namesOf(order), (std::vector<std::string>{"e", "P", "c", "f", "a", "d", "b"}));
}

TEST_F(NodeTest, EnterAndExitPropagateAndFollowAddAndRemove) {
    std::vector<std::string> journal;
    auto* a = JournalNode::create(&journal, "a");
    auto* b = JournalNode::create(&journal, "b");
    a->addChild(b);
    // Joining a parent that is not running sends no enter call; it comes when the whole branch
    // joins the running root.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(b->isRunning());

    root->addChild(a);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter a", "enter b"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());

    auto* c = JournalNode::create(&journal, "c");
    b->addChild(c);  // a running parent enters its new child at once
    EXPECT_TRUE(c->isRunning());

    journal.clear();
    a->removeFromParent();  // pool still holds a reference: a survives until the drain
    // Exit goes from the parent down, as enter does, and reaches c although it was added later.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit a", "exit b", "exit c"}));
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(NodeTest, RemovalByNameAndRemovalDuringExitAreSafe) {
    std::vector<std::string> journal;
    Node* holder = addRunningNode();
    auto* first = JournalNode::create(&journal, "x");
    auto* second = JournalNode::create(&journal, "x");
    auto* third = JournalNode::create(&journal, "y");
    holder->addChild(first);
    holder->addChild(second);
    holder->addChild(third);

    EXPECT_EQ(holder->getChildByName("x"), first);
    // Takes out just the first of the two namesakes, so the next lookup finds the second.
    EXPECT_TRUE(holder->removeChildByName("x"));
    EXPECT_EQ(holder->getChildByName("x"), second);
    EXPECT_FALSE(holder->removeChildByName("missing"));

    // A child that removes its sibling while it exits: the sibling exits once and
    // removeAllChildren() still empties the list.
    second->onExitHook = [&] { holder->removeChild(third); };
    // Drops the enter entries and the first node's exit, leaving what removeAllChildren() causes.
    journal.clear();
    holder->removeAllChildren();
    EXPECT_EQ(holder->childCount(), 0u);
    // The second node's entry comes first, then its hook removes the third, which exits there and
    // then. A second "exit y" would mean that the loop had gone on to a child already removed.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit x", "exit y"}));
}

TEST_F(NodeTest, ChildrenAreRetainedAndReleased) {
    Node* holder = addRunningNode();
    RefPtr<Node> watch(Node::create());
    holder->addChild(watch.get());
    frame();  // the pool lets go; the parent and the watcher keep it
    // One reference is the parent's and one the watcher's; before the frame the pool held a third.
    EXPECT_EQ(watch->referenceCount(), 2u);
    holder->removeChild(watch.get());
    EXPECT_EQ(watch->referenceCount(), 1u);
}

TEST_F(NodeTest, OpacityCascadesUnlessTurnedOff) {
    Node* outer = addRunningNode();
    Node* inner = Node::create();
    outer->addChild(inner);
    outer->setOpacity(128);
    inner->setOpacity(255);
    // The child's own 255 counts as 1, so the parent's 128 / 255 is all that is left.
    EXPECT_NEAR(inner->worldOpacity(), 128.0f / 255.0f, 1e-6f);
    // The switch sits on the parent: it stops handing its 128 down, and the child is back to its
    // own full opacity.
    outer->setCascadesOpacity(false);
    EXPECT_FLOAT_EQ(inner->worldOpacity(), 1.0f);
    outer->setVisible(false);
    // The child itself was not hidden; the answer takes its parents into account.
    EXPECT_FALSE(inner->isVisibleInTree());
}

TEST_F(NodeTest, PausedNodeTimersWaitAndResume) {
    Node* n = addRunningNode();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.5f, "tick");
    advance(1.0f);
    EXPECT_EQ(calls, 2);
    n->pause();
    EXPECT_TRUE(n->isPaused());
    advance(2.0f);
    // The two paused seconds would have been worth four calls. They are not made up later: half a
    // second after resuming brings just one more.
    EXPECT_EQ(calls, 2);
    n->resume();
    advance(0.5f);
    EXPECT_EQ(calls, 3);
}

TEST_F(NodeTest, SceneAndLayerCoverTheVisibleSize) {
    // The visible size is shared by all scenes, so it is put back at the end for the tests that
    // follow.
    const Size before = Scene::visibleSize();
    EXPECT_EQ(Scene::create()->contentSize(), before);
    Scene::setVisibleSize({1280, 720});
    EXPECT_EQ(Scene::create()->contentSize(), Size(1280, 720));
    EXPECT_EQ(Layer::create()->contentSize(), Size(1280, 720));
    EXPECT_EQ(Layer::create()->anchorPoint(), Vec2(0, 0));
    Scene::setVisibleSize(before);
}

TEST(NodeServicesTest, NodeOutlivingItsServicesIsDestroyedSafely) {
    RefPtr<Node> survivor;
    {
        // Locals go in reverse order: the pool drains first, then the context is taken down, and
        // the action manager and scheduler go last. The node outlives them all through the
        // reference held outside the block.
        Scheduler scheduler;
        ActionManager actions;
        Context ctx;
        ctx.scheduler = &scheduler;
        ctx.actions = &actions;
        ScopedContext scope(ctx);
        AutoreleasePool pool;
        survivor = Node::create();
        // Entered by hand, as there is no running parent here to do it.
        survivor->onEnter();
        survivor->schedule([](float) {}, 1.0f, "k");
        survivor->runAction(Wait::create(10.0f));
        EXPECT_EQ(actions.totalRunningActions(), 1u);
    }
    // Both questions must be answered without the services, which no longer exist at this point.
    EXPECT_EQ(survivor->numberOfRunningActions(), 0u);
    EXPECT_FALSE(survivor->isScheduled("k"));
    survivor = nullptr;  // must not reach the services that are gone
}

TEST_F(NodeTest, VisitDrawsInLocalZOrderWithWorldTransformAndCascadedOpacity) {
    std::vector<std::string> order;
    auto* parent = DrawProbe::create(&order, "P");
    parent->setPosition(10, 20);
    parent->setOpacity(102);  // 0.4
    auto* front = DrawProbe::create(&order, "front");
    auto* back = DrawProbe::create(&order, "back");
    auto* hidden = DrawProbe::create(&order, "hidden");
    auto* underHidden = DrawProbe::create(&order, "underHidden");
    front->setPosition(5, 0);
    front->setScale(2.0f);
    front->setOpacity(128);
    parent->addChild(front, 1);
    parent->addChild(back, -1);
    parent->addChild(hidden, 0);
    hidden->addChild(underHidden);
    // Hiding a node takes its whole subtree out of the visit: the child below it is still set
    // visible but must not be drawn.
    hidden->setVisible(false);

    RenderQueue queue;
    parent->visit(queue, AffineTransform::translation(100, 0), 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"back", "P", "front"}));
    // The origins add up to (100 + 10 + 5, 20) = (115, 20); the point (1, 1) doubled adds (2, 2).
    EXPECT_EQ(front->drawnWorld.apply(Vec2{1, 1}), Vec2(117, 22));
    EXPECT_NEAR(parent->drawnOpacity, 0.4f, 1e-6f);
    EXPECT_NEAR(front->drawnOpacity, 0.4f * 128.0f / 255.0f, 1e-6f);
    // The two agree because the visit began at the topmost node with opacity 1; a lower starting
    // value would reach only the drawn one.
    EXPECT_NEAR(front->drawnOpacity, front->worldOpacity(), 1e-6f);
}
