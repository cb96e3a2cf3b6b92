// The tracing hint over a real lesson picture of the built resources: when it shows
// (4 s without a removed checkpoint, the layer active), where (the first remaining
// checkpoint, the arrow towards the next), when it goes and comes back, and that the
// trace is exactly the same with it: one script, one state file apart from the hint.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Settings.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/TraceHint.h"
#include "platform/headless/StateFile.h"
#include "support/GameScreenFixture.h"

using engine::Vec2;

namespace {

constexpr const char* kCategory = "classification1";
constexpr const char* kPicture = "1";

class TraceHintTest : public dltest::GameScreenFixture {
protected:
    // The trace of the picture alone on a scene, in its active place; with a hint or not.
    FollowDrawing* open(bool withHint) {
        services().settings->setString("type_", kCategory);
        trace = FollowDrawing::createScene(kPicture);
        EXPECT_NE(trace, nullptr);
        trace->setOnComplete([this](const std::string& name) { handOvers.push_back(name + "@" + std::to_string(stage().frameCount())); });
        hint = withHint ? TraceHint::attachTo(trace) : nullptr;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(trace);
        run(scene);
        frame();
        return trace;
    }
    // World positions of every group's checkpoints, in tracing order.
    std::vector<std::vector<Vec2>> groups() const {
        std::vector<std::vector<Vec2>> out;
        for (engine::Node* group : trace->tools()->children()) {
            out.emplace_back();
            for (engine::Node* c : group->children()) out.back().push_back(c->convertToWorldSpace({0, 0}));
        }
        return out;
    }
    // Touches on a checkpoint-free spot of the canvas: they remove nothing.
    void scribbleAside() { drag({60, 600}, {160, 600}, 20); }

    FollowDrawing* trace = nullptr;
    TraceHint* hint = nullptr;
    std::vector<std::string> handOvers;
};

// The state file's tree without the hint's own nodes.
void dropHint(rapidjson::Value& node, rapidjson::Document::AllocatorType& a) {
    if (!node.IsObject() || !node.HasMember("children")) return;
    rapidjson::Value& children = node["children"];
    rapidjson::Value kept(rapidjson::kArrayType);
    for (auto& child : children.GetArray()) {
        if (std::string(child["class"].GetString()) == "TraceHint") continue;
        dropHint(child, a);
        kept.PushBack(child, a);
    }
    children = kept;
    if (node.HasMember("stencil")) dropHint(node["stencil"], a);
}
std::string withoutHint(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    dropHint(d["tree"], d.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    d.Accept(writer);
    return out.GetString();
}

}  // namespace

TEST_F(TraceHintTest, ShowsAfterFourIdleSecondsAtTheNextCheckpointWithTheArrowTowardsTheOneAfter) {
    open(true);
    ASSERT_NE(hint, nullptr);
    const std::vector<Vec2> first = groups().at(0);
    ASSERT_GE(first.size(), 2u);
    scribbleAside();  // touches that remove nothing are no progress
    advance(3.4f);
    EXPECT_FALSE(hint->isShowing());
    advance(0.3f);
    ASSERT_TRUE(hint->isShowing()) << "idle " << hint->idleSeconds();
    EXPECT_TRUE(hint->dot()->isVisible());
    const Vec2 dot = hint->dot()->convertToWorldSpace(hint->dot()->anchorPointInPoints());
    EXPECT_NEAR(dot.x, first[0].x, 0.5f);
    EXPECT_NEAR(dot.y, first[0].y, 0.5f);
    ASSERT_TRUE(hint->arrow()->isVisible());
    const Vec2 d = first[1] - first[0];
    EXPECT_NEAR(hint->arrow()->rotation(), -std::atan2(d.y, d.x) * 180.0f / 3.14159265f, 0.01f);
    // Its tail just past the dot, beside the line to the next checkpoint.
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 along = d * (1.0f / length);
    const Vec2 side = along.x >= 0 ? Vec2{-along.y, along.x} : Vec2{along.y, -along.x};  // the upper side
    const Vec2 tail = hint->arrow()->convertToWorldSpace(hint->arrow()->anchorPointInPoints());
    const Vec2 expected = first[0] + along * TraceHint::kArrowGap + side * TraceHint::kArrowSide;
    EXPECT_NEAR(tail.x, expected.x, 0.5f);
    EXPECT_NEAR(tail.y, expected.y, 0.5f);
    // Drawn above the guide and the traced lines, below the pen; it claims no touch.
    EXPECT_GT(hint->dot()->globalZOrder(), 0.0f);
    EXPECT_LT(hint->dot()->globalZOrder(), trace->pen()->globalZOrder());
    EXPECT_EQ(hint->dot()->numberOfRunningActions(), 1u) << "it pulses";
}

TEST_F(TraceHintTest, GoesAtTheNextRemovedCheckpointAndComesBackFourSecondsLater) {
    open(true);
    const std::vector<Vec2> first = groups().at(0);
    advance(4.1f);
    ASSERT_TRUE(hint->isShowing());
    tap(first[0]);
    EXPECT_FALSE(hint->isShowing());
    EXPECT_FALSE(hint->dot()->isVisible());
    EXPECT_FALSE(hint->arrow()->isVisible());
    advance(3.8f);
    EXPECT_FALSE(hint->isShowing());
    advance(0.3f);
    ASSERT_TRUE(hint->isShowing());
    // Now at the first checkpoint still there.
    engine::Node* next = trace->getCollision().front();
    const Vec2 at = next->convertToWorldSpace({0, 0});
    const Vec2 dot = hint->dot()->convertToWorldSpace(hint->dot()->anchorPointInPoints());
    EXPECT_NEAR(dot.x, at.x, 0.5f);
    EXPECT_NEAR(dot.y, at.y, 0.5f);
}

TEST_F(TraceHintTest, NeverShowsWhileTheLayerIsAway) {
    open(true);
    trace->setPositionX(1136.0f);
    advance(6.0f);
    EXPECT_FALSE(hint->isShowing());
    trace->setPositionX(0.0f);
    advance(3.9f);
    EXPECT_FALSE(hint->isShowing()) << "the 4 seconds start when the layer is back";
    advance(0.2f);
    EXPECT_TRUE(hint->isShowing());
}

TEST_F(TraceHintTest, TheSameScriptGivesTheSameStateApartFromTheHint) {
    // Stuck at first, then group by group, each with a pause long enough for the hint
    // half way through, to the hand-over.
    auto play = [this](bool withHint) {
        if (withHint) restart();  // a fresh engine: the same frame numbers
        open(withHint);
        std::vector<std::string> states;
        const std::vector<std::vector<Vec2>> all = groups();
        scribbleAside();
        advance(5.0f);
        states.push_back(stateJson());
        for (const std::vector<Vec2>& group : all) {
            const std::size_t half = group.size() / 2;
            for (std::size_t part = 0; part < 2; ++part) {
                const std::size_t from = part == 0 ? 0 : half, to = part == 0 ? half : group.size();
                if (from == to) continue;
                down(group[from]);
                for (std::size_t i = from + 1; i < to; ++i) move(group[i]);
                up(group[to - 1]);
                states.push_back(stateJson());
                advance(4.5f);
                states.push_back(stateJson());
            }
        }
        frames(2);
        states.push_back(stateJson());
        return states;
    };
    const std::vector<std::string> plain = play(false);
    const std::vector<std::string> plainHandOvers = handOvers;
    handOvers.clear();
    const std::vector<std::string> hinted = play(true);
    ASSERT_EQ(plainHandOvers.size(), 1u) << "the script traces the whole picture";
    EXPECT_EQ(handOvers, plainHandOvers) << "the same hand-over at the same frame";
    ASSERT_EQ(hinted.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(hinted[i].find("\"TraceHint\""), std::string::npos) << "the hint is in the tree";
        EXPECT_EQ(withoutHint(hinted[i]), withoutHint(plain[i]));
    }
}
