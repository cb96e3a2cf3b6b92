// The render queue and the nodes that fill it, without a GPU: what is submitted, in
// which order, inside which clip group.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/StrokeStack.h"

namespace engine {
namespace {

// Records a walk as text: "q<red>" for a quad (its first vertex's red channel),
// "s<count>" for direct segments, "c<sources>" for a canvas, "[t,i" / "|" / "]" for
// clip groups, "R" when the group offers a rectangle.
class Recorder : public RenderQueueVisitor {
public:
    std::vector<std::string> out;
    void quad(const Quad& q, Texture2D*) override { out.push_back("q" + std::to_string(q.bl.color.r)); }
    void segments(const SegmentRun& run, const Segment*) override { out.push_back("s" + std::to_string(run.count)); }
    void canvas(const CanvasRun& run) override { out.push_back("c" + std::to_string(run.sources.size())); }
    void clipBegin(float t, bool inverted, const Rect* rect, const Rect*, const CanvasRun* mask) override {
        // The threshold is printed times ten and cut to a whole number: 0.5 gives "[5" and 1 gives
        // "[10". An "M" at the end means the group came with a canvas as its mask.
        out.push_back("[" + std::to_string(static_cast<int>(t * 10)) + (inverted ? ",i" : "") + (rect ? "R" : "") +
                      (mask ? "M" : ""));
    }
    void clipContent() override { out.push_back("|"); }
    void clipEnd() override { out.push_back("]"); }
};

// Each call uses a fresh Recorder, so the result covers this one walk and the same queue can be
// walked again.
std::vector<std::string> walk(const RenderQueue& queue) {
    Recorder r;
    queue.walk(r);
    return r.out;
}

// The tag goes into the red channel of all four corners, where Recorder reads it back as the
// quad's name. The default rectangle is axis-aligned, which the clip tests rely on.
Quad quadWith(std::uint8_t tag, Rect r = {0, 0, 10, 10}) {
    const Color4B c{tag, 0, 0, 255};
    Quad q;
    q.bl = {{r.minX(), r.minY()}, {}, c};
    q.br = {{r.maxX(), r.minY()}, {}, c};
    q.tl = {{r.minX(), r.maxY()}, {}, c};
    q.tr = {{r.maxX(), r.maxY()}, {}, c};
    return q;
}

using V = std::vector<std::string>;

TEST(RenderQueue, SortsStablyByGlobalZAndKeepsClipGroupsWhole) {
    RenderQueue queue;
    queue.addQuad(5, nullptr, quadWith(1));
    queue.addQuad(0, nullptr, quadWith(2));
    queue.beginClip(1, 0.5f, true);
    queue.addQuad(9, nullptr, quadWith(3));
    queue.addQuad(-9, nullptr, quadWith(4));
    queue.beginClipContent();
    queue.addQuad(100, nullptr, quadWith(5));
    queue.addQuad(-100, nullptr, quadWith(6));
    queue.endClip();
    queue.addQuad(0, nullptr, quadWith(7));
    // Quads 2 and 7 share z 0 and keep their order of submission. The group sorts as one item at
    // its own z of 1, between them and quad 1 at z 5. The z values inside it, such as 100 and
    // -100, order only the stencil half or the content half and never carry a quad out of the
    // group.
    EXPECT_EQ(walk(queue), (V{"q2", "q7", "[5,i", "q4", "q3", "|", "q6", "q5", "]", "q1"}));
}

TEST(RenderQueue, OffersTheRectangleOnlyForOneWholeAxisAlignedStencilQuad) {
    // The rows start from the one accepted combination, threshold 1, not inverted and a single
    // quad, and then change one condition at a time.
    struct Case {
        float threshold;
        bool inverted;
        int quads;
        bool rect;
    } cases[] = {{1, false, 1, true}, {0, false, 1, false}, {1, true, 1, false}, {1, false, 2, false}};
    for (const Case& c : cases) {
        RenderQueue queue;
        queue.beginClip(0, c.threshold, c.inverted);
        for (int i = 0; i < c.quads; ++i) queue.addQuad(0, nullptr, quadWith(1));
        queue.beginClipContent();
        queue.endClip();
        // The group's opening is the first entry of the walk, and "R" in it means a rectangle was
        // passed to clipBegin.
        const bool offered = walk(queue).front().find('R') != std::string::npos;
        EXPECT_EQ(offered, c.rect) << c.threshold << " " << c.inverted << " " << c.quads;
    }
    // A rotated quad is not a rectangle.
    RenderQueue queue;
    queue.beginClip(0, 1, false);
    // Moving both top corners by 3 slants the sides while the top and bottom edges stay level, so
    // a test of those two edges alone would not notice.
    Quad q = quadWith(1);
    q.tl.position.x += 3;
    q.tr.position.x += 3;
    queue.addQuad(0, nullptr, q);
    queue.beginClipContent();
    queue.endClip();
    EXPECT_EQ(walk(queue).front(), "[10");
}

// The pool is a fixture member, so it exists before the test body creates nodes and is destroyed
// only after the body's own RefPtrs have let go.
class NodeQueueTest : public ::testing::Test {
protected:
    AutoreleasePool pool;
};

TEST_F(NodeQueueTest, DrawNodeSubmitsACanvasOrEverySegment) {
    RefPtr<DrawNode> node(DrawNode::create());
    RenderQueue queue;
    node->visit(queue, AffineTransform(), 1.0f);
    EXPECT_TRUE(queue.empty()) << "no segments, nothing drawn";
    node->drawSegment({0, 0}, {10, 0}, 3, {1, 0, 0, 1});
    // The negative radius is not refused: the dot still counts as a segment and its radius is
    // stored as 0.
    node->drawDot({5, 5}, -2, {1, 0, 0, 1});
    EXPECT_EQ(node->segmentCount(), 2u);
    EXPECT_EQ(node->segments()[1].radius, 0.0f);
    node->visit(queue, AffineTransform(), 1.0f);
    // With baking on, the node submits one canvas with itself as the only source, however many
    // segments it holds.
    EXPECT_EQ(walk(queue), V{"c1"});
    queue.clear();
    // Without baking the same node submits its segments directly, both in a single run, hence
    // "s2".
    queue.setSegmentBaking(false);
    node->visit(queue, AffineTransform(), 1.0f);
    EXPECT_EQ(walk(queue), V{"s2"});
    node->clear();
    EXPECT_EQ(node->segmentCount(), 0u);
}

// A board's strokes in a stroke stack are one canvas inside the clip group (one source
// a stroke, empty strokes included); plain draw nodes in a clipping node each draw
// themselves, whatever they look like. Without baking the stack submits each stroke
// that holds segments.
TEST_F(NodeQueueTest, AStrokeStackIsOneCanvasAndDrawNodesInAClipDrawThemselves) {
    Image pixels(4, 4);
    RefPtr<Sprite> stencil(Sprite::createWithTexture(Texture2D::create(pixels)));
    RefPtr<ClippingNode> clipper(ClippingNode::create(stencil.get()));
    clipper->setAlphaThreshold(0);
    StrokeStack* strokes = StrokeStack::create();
    clipper->addChild(strokes);
    RenderQueue queue;
    clipper->visit(queue, AffineTransform(), 1.0f);
    EXPECT_EQ(walk(queue), (V{"[0", "q255", "|", "]"})) << "no strokes: nothing inside";
    for (int i = 0; i < 3; ++i) {
        strokes->beginStroke({1, 1, 1, 1}, 2);
        strokes->addSegment({0, 0}, {1, 1});
    }
    strokes->beginStroke({1, 1, 1, 1}, 2);
    queue.clear();
    clipper->visit(queue, AffineTransform(), 1.0f);
    EXPECT_EQ(walk(queue), (V{"[0", "q255", "|", "c4", "]"}));
    queue.clear();
    queue.setSegmentBaking(false);
    clipper->visit(queue, AffineTransform(), 1.0f);
    EXPECT_EQ(walk(queue), (V{"[0", "q255", "|", "s1", "s1", "s1", "]"}));
    queue.setSegmentBaking(true);

    clipper->removeAllChildren();
    for (int i = 0; i < 3; ++i) {
        DrawNode* stroke = DrawNode::create();
        stroke->drawSegment({0, 0}, {1, 1}, 2, {1, 1, 1, 1});
        clipper->addChild(stroke);
    }
    queue.clear();
    clipper->visit(queue, AffineTransform(), 1.0f);
    EXPECT_EQ(walk(queue), (V{"[0", "q255", "|", "c1", "c1", "c1", "]"}));

    // Hidden clipping nodes draw nothing; without a stencil the content is unclipped.
    clipper->setVisible(false);
    queue.clear();
    clipper->visit(queue, AffineTransform(), 1.0f);
    EXPECT_TRUE(queue.empty());
    clipper->setVisible(true);
    clipper->setStencil(nullptr);
    queue.clear();
    clipper->visit(queue, AffineTransform(), 1.0f);
    EXPECT_EQ(walk(queue), (V{"c1", "c1", "c1"}));
}

TEST_F(NodeQueueTest, SpriteTakesItsPictureSizeAndCentreAnchor) {
    RefPtr<Sprite> sprite(Sprite::createWithTexture(Texture2D::create(Image(30, 20))));
    EXPECT_EQ(sprite->contentSize(), Size(30, 20));
    EXPECT_EQ(sprite->anchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 100);
    sprite->setColor(Color3B::kBlack);
    sprite->setOpacity(51);
    RenderQueue queue;
    sprite->visit(queue, AffineTransform(), 1.0f);
    // Keeps the whole quad, because the text that Recorder writes holds only the red channel.
    struct Grab : Recorder {
        Quad last;
        void quad(const Quad& q, Texture2D* t) override {
            last = q;
            Recorder::quad(q, t);
        }
    } grab;
    queue.walk(grab);
    // Half of 30 by 20 is 15 by 10, so a centre at (100, 100) puts the corners at (85, 90) and
    // (115, 110).
    EXPECT_EQ(grab.last.bl.position, Vec2(85, 90));
    EXPECT_EQ(grab.last.tr.position, Vec2(115, 110));
    // The opacity travels in the vertex alpha: 51 arrives unchanged because the parent opacity
    // passed to visit is 1.
    EXPECT_EQ(grab.last.bl.color, (Color4B{0, 0, 0, 51}));
    // A picture without pixels gives no texture, so callers of create must expect null.
    EXPECT_EQ(Texture2D::create(Image()), nullptr);
}

// Visiting `scene` unchanged keeps its queue's fingerprint (`unchanged` names the check);
// each change, applied in order, moves it, and visiting again keeps the new one.
struct FingerprintChange {
    const char* what;
    std::function<void()> apply;
};
void expectEachChangeMovesTheFingerprint(Node* scene, const std::vector<FingerprintChange>& changes,
                                         const char* unchanged) {
    auto print = [&] {
        RenderQueue queue;
        scene->visit(queue, AffineTransform::identity(), 1.0f);
        return queue.fingerprint();
    };
    std::uint64_t before = print();
    EXPECT_EQ(print(), before) << unchanged;
    for (const FingerprintChange& c : changes) {
        c.apply();
        const std::uint64_t after = print();
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(print(), after) << c.what << ", visited again";
        before = after;
    }
}

// The fingerprint tells a frame that shows something new from one that shows the
// same: each change below must move it, and visiting the unchanged scene must not.
TEST_F(NodeQueueTest, FingerprintMovesWithEveryVisibleChangeAndOnlyThen) {
    Image pixels(4, 4);
    RefPtr<Node> scene(Node::create());
    Sprite* sprite = Sprite::createWithTexture(Texture2D::create(pixels));
    scene->addChild(sprite);
    DrawNode* stroke = DrawNode::create();
    scene->addChild(stroke);
    stroke->drawSegment({0, 0}, {10, 0}, 3, {1, 0, 0, 1});
    const std::vector<FingerprintChange> changes = {
        {"moved", [&] { sprite->setPosition(3, 4); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown", [&] { sprite->setVisible(true); }},
        {"faded", [&] { sprite->setOpacity(128); }},
        {"tinted", [&] { sprite->setColor(Color3B::kBlack); }},
        {"another picture of the same size", [&] { sprite->setTexture(Texture2D::create(pixels)); }},
        {"a segment more", [&] { stroke->drawSegment({10, 0}, {20, 5}, 3, {1, 0, 0, 1}); }},
        {"a segment less and one more", [&] {
             stroke->clear();
             stroke->drawSegment({0, 0}, {10, 0}, 3, {1, 0, 0, 1});
             stroke->drawSegment({10, 0}, {20, 5}, 3, {1, 0, 0, 1});
         }},
        {"a child more", [&] { scene->addChild(Sprite::createWithTexture(Texture2D::create(pixels))); }},
        {"drawn in front", [&] { stroke->setGlobalZOrder(-1); }},
    };
    expectEachChangeMovesTheFingerprint(scene.get(), changes, "the same scene visited again");
}


// A board's strokes are fingerprinted by a key the stack renews at every change, not by
// walking them: each change below must still move the fingerprint, and only a change.
TEST_F(NodeQueueTest, AStrokeStacksFingerprintMovesWithEachOfItsChangesAndOnlyThen) {
    RefPtr<Node> scene(Node::create());
    StrokeStack* strokes = StrokeStack::create();
    scene->addChild(strokes);
    const Color4F red{1, 0, 0, 1};
    for (int i = 0; i < 20; ++i) {
        strokes->beginStroke(red, 3);
        strokes->addSegment({0, 10.0f * i}, {50, 10.0f * i});
    }
    const std::vector<FingerprintChange> changes = {
        {"a segment more in the newest stroke", [&] { strokes->addSegment({50, 190}, {60, 200}); }},
        {"a new stroke with a dot", [&] {
             strokes->beginStroke(red, 3);
             strokes->addSegment(Segment{{5, 5}, {5, 5}, 3, red});
         }},
        {"an undo", [&] { strokes->undo(); }},
        {"a clear", [&] { strokes->clear(); }},
        {"the clear undone", [&] { strokes->undo(); }},
        {"moved", [&] { strokes->setPosition(1, 0); }},
    };
    expectEachChangeMovesTheFingerprint(scene.get(), changes, "the same strokes visited again");
}
}  // namespace
}  // namespace engine
