/*
 * Builds a small tree with two nodes of the same name under a scaled panel, then looks that name
 * up again and again while the nodes are hidden or moved. Each step starts from the state the last
 * one left, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "platform/headless/NodeFinder.h"

using engine::Node;

TEST(NodeFinderTest, FindsTheFrontMostVisibleNodeAndItsWorldCentre) {
    engine::AutoreleasePool pool;
    Node* root = Node::create();
    root->retain();
    Node* panel = Node::create();
    panel->setPosition(100, 50);
    panel->setScale(2.0f);
    root->addChild(panel);

    Node* back = Node::create();
    back->setName("Home");
    back->setContentSize({10, 10});
    back->setPosition(0, 0);
    panel->addChild(back, 0);

    Node* front = Node::create();
    front->setName("Home");
    front->setContentSize({20, 10});
    front->setAnchorPoint({0.5f, 0.5f});
    front->setPosition(30, 40);
    // The higher z order puts this one in front. Its expected centre is 100 + 2 * 30 = 160 across
    // and 50 + 2 * 40 = 130 up.
    panel->addChild(front, 5);

    // In front: its centre is its anchor, (30, 40) in the panel, scaled and moved.
    auto c = platform::findVisibleNodeCentre(*root, "Home");
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->x, 160.0f);
    EXPECT_FLOAT_EQ(c->y, 130.0f);

    // Hidden (itself or by a parent) does not count.
    front->setVisible(false);
    c = platform::findVisibleNodeCentre(*root, "Home");
    ASSERT_TRUE(c.has_value());
    // The back node's own centre is (5, 5) in the panel, so 100 + 2 * 5 = 110 and 50 + 2 * 5 = 60.
    EXPECT_FLOAT_EQ(c->x, 110.0f);
    EXPECT_FLOAT_EQ(c->y, 60.0f);
    // Off the screen (a pager's next page): the one on it, else none.
    front->setVisible(true);
    // Across, this gives 100 + 2 * 600 = 1300, beyond the screen's 1136.
    front->setPosition(600, 40);
    const engine::Rect screen(0, 0, 1136, 640);
    c = platform::findVisibleNodeCentre(*root, "Home", &screen);
    ASSERT_TRUE(c.has_value());
    EXPECT_FLOAT_EQ(c->x, 110.0f);
    back->setPosition(600, 0);
    EXPECT_FALSE(platform::findVisibleNodeCentre(*root, "Home", &screen).has_value());
    EXPECT_TRUE(platform::findVisibleNodeCentre(*root, "Home").has_value());
    panel->setVisible(false);
    EXPECT_FALSE(platform::findVisibleNodeCentre(*root, "Home").has_value());
    EXPECT_FALSE(platform::findVisibleNodeCentre(*root, "Nowhere").has_value());
    root->release();
}
