// The trace's coach over a real lesson picture of the built resources: the numbered
// start dot of each group and its fading, the guide's strength by how often the picture
// was finished, the finish count, the stuck hint after three missed touches, and the
// trace itself unchanged with all of it on or off.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Settings.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/TraceCoach.h"
#include "game/lessons/TraceHint.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "lesson-format/TraceHint.h"
#include "platform/headless/StateFile.h"
#include "support/GameScreenFixture.h"

using engine::Vec2;

namespace {

constexpr const char* kCategory = "classification1";
constexpr const char* kPicture = "1";

class TraceCoachTest : public dltest::GameScreenFixture {
protected:
    // The trace of the picture alone on a scene, in its active place, with the hint and
    // the coach (or neither).
    void open(bool helpers = true) {
        services().settings->setString("type_", kCategory);
        trace = FollowDrawing::createScene(kPicture);
        ASSERT_NE(trace, nullptr);
        trace->setOnComplete([this](const std::string& name) { handOvers.push_back(name + "@" + std::to_string(stage().frameCount())); });
        if (helpers) {
            hint = TraceHint::attachTo(trace);
            coach = TraceCoach::attachTo(trace);
        }
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(trace);
        run(scene);
        frame();
    }
    std::vector<std::vector<Vec2>> groups() const {
        std::vector<std::vector<Vec2>> out;
        for (engine::Node* group : trace->tools()->children()) {
            out.emplace_back();
            for (engine::Node* c : group->children()) out.back().push_back(c->convertToWorldSpace({0, 0}));
        }
        return out;
    }
    void traceGroup(const std::vector<Vec2>& group) {
        down(group.front());
        for (std::size_t i = 1; i < group.size(); ++i) move(group[i]);
        up(group.back());
    }
    std::uint8_t guideOpacity() const { return trace->guide()->getChildByName("1")->opacity(); }
    std::string key() const { return TraceCoach::finishedCountKey(kCategory, kPicture); }

    FollowDrawing* trace = nullptr;
    TraceHint* hint = nullptr;
    TraceCoach* coach = nullptr;
    std::vector<std::string> handOvers;
};

Vec2 worldCentre(engine::Node* n) { return n->convertToWorldSpace(n->anchorPointInPoints()); }

// The state file without the helpers' nodes, the finish count and the guide's opacity:
// what is left is the trace's own.
void dropHelpers(rapidjson::Value& node, rapidjson::Document::AllocatorType& a) {
    if (!node.IsObject()) return;
    if (node.HasMember("name") && std::string(node["name"].GetString()) == "drawPngSprite_GB" && node.HasMember("children"))
        for (auto& g : node["children"].GetArray()) g.RemoveMember("opacity");
    if (node.HasMember("stencil")) dropHelpers(node["stencil"], a);
    if (!node.HasMember("children")) return;
    rapidjson::Value kept(rapidjson::kArrayType);
    for (auto& child : node["children"].GetArray()) {
        const std::string cls = child["class"].GetString();
        if (cls == "TraceHint" || cls == "TraceCoach") continue;
        dropHelpers(child, a);
        kept.PushBack(child, a);
    }
    node["children"] = kept;
}
std::string traceOwnState(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    dropHelpers(d["tree"], d.GetAllocator());
    if (d["settings"].HasMember("traced_classification1_1")) d["settings"].RemoveMember("traced_classification1_1");
    for (const char* k : {TraceCoach::kStartDotsKey, TraceCoach::kFadingKey})
        if (d["settings"].HasMember(k)) d["settings"].RemoveMember(k);
    d.RemoveMember("files");  // the settings file's size differs by its keys
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    d.Accept(writer);
    return out.GetString();
}

}  // namespace

TEST_F(TraceCoachTest, EachGroupStartsWithItsNumberedDotThatFadesOnceItsFirstCheckpointGoes) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::vector<std::vector<Vec2>> all = groups();
    ASSERT_GE(all.size(), 2u);
    for (std::size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(coach->isShowingStart());
        const std::string picture = coach->startDot()->pictureName();
        const std::string wanted = lessonformat::startDotImage(static_cast<int>(g) + 1);
        EXPECT_EQ(picture.substr(picture.size() - std::min(picture.size(), wanted.size())), wanted);
        const Vec2 dot = worldCentre(coach->startDot());
        EXPECT_NEAR(dot.x, all[g][0].x, 0.5f);
        EXPECT_NEAR(dot.y, all[g][0].y, 0.5f);
        if (all[g].size() > 1) {
            ASSERT_TRUE(coach->startArrow()->isVisible());
            const Vec2 d = all[g][1] - all[g][0];
            EXPECT_NEAR(coach->startArrow()->rotation(), -std::atan2(d.y, d.x) * 180.0f / 3.14159265f, 0.01f);
        }
        // Touches elsewhere in the group leave it up; taking the first checkpoint fades it.
        if (all[g].size() > 2) {
            tap(all[g][all[g].size() / 2]);
            advance(1.0f);
            EXPECT_TRUE(coach->isShowingStart());
        }
        tap(all[g][0]);
        advance(TraceCoach::kFadeSeconds / 2);
        EXPECT_TRUE(coach->startDot()->isVisible());
        EXPECT_LT(coach->startDot()->opacity(), 255);
        EXPECT_GT(coach->startDot()->opacity(), 0);
        advance(TraceCoach::kFadeSeconds);
        EXPECT_FALSE(coach->isShowingStart());
        EXPECT_FALSE(coach->startArrow()->isVisible());
        traceGroup(all[g]);
        frame();
    }
}

TEST_F(TraceCoachTest, TheGuideFadesWithTheFinishesBeforeUnlessFadingIsOff) {
    struct Case { const char* stored; bool fading; std::uint8_t opacity; };
    const Case cases[] = {
        {nullptr, true, 255}, {"text", true, 255}, {"-3", true, 255}, {"0", true, 255}, {"1", true, 255},
        {"2", true, 153},     {"3", true, 77},     {"4", true, 0},     {"90", true, 0},  {"5", false, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        reinstall();
        engine::Settings& settings = *services().settings;
        if (c.stored && std::string(c.stored) == "text")
            settings.setString(key(), "many");
        else if (c.stored)
            settings.setInteger(key(), std::stoi(c.stored));
        settings.setBool(TraceCoach::kFadingKey, c.fading);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(guideOpacity(), c.opacity);
        EXPECT_TRUE(coach->isShowingStart()) << "the start dots stay at every level";
    }
}

TEST_F(TraceCoachTest, AFinishedTraceCountsOnceAndADamagedCountStartsAgainFromNothing) {
    services().settings->setString(key(), "damaged");
    ASSERT_NO_FATAL_FAILURE(open());
    for (const std::vector<Vec2>& group : groups()) traceGroup(group);
    frames(3);
    ASSERT_EQ(handOvers.size(), 1u);
    EXPECT_EQ(services().settings->getInteger(key(), -1), 1);
    // The next trace of the same picture, after a restart of the app, counts on from there.
    restart();
    handOvers.clear();
    ASSERT_NO_FATAL_FAILURE(open());
    for (const std::vector<Vec2>& group : groups()) traceGroup(group);
    frames(3);
    EXPECT_EQ(services().settings->getInteger(key(), -1), 2);
}

TEST_F(TraceCoachTest, ThreeTouchesInARowThatRemoveNothingBringTheStuckHintAtOnce) {
    ASSERT_NO_FATAL_FAILURE(open());
    const Vec2 aside{60, 600};
    tap(aside);
    tap(aside);
    EXPECT_FALSE(hint->isShowing());
    EXPECT_EQ(trace->missedTouchesInARow(), 2);
    tap(aside);
    EXPECT_TRUE(hint->isShowing()) << "after the third miss, not 4 s later";
    // A touch that removes a checkpoint starts the count again; the hint goes with it.
    tap(groups()[0][0]);
    EXPECT_FALSE(hint->isShowing());
    EXPECT_EQ(trace->missedTouchesInARow(), 0);
    tap(aside);
    tap(aside);
    frame();
    EXPECT_FALSE(hint->isShowing());
}

TEST_F(TraceCoachTest, TheTraceIsTheSameWithTheHelpersOnAndOff) {
    // Checkpoints, stencil, fixed pictures and the hand-over at the same frames, with
    // the guide at its faintest level; missed touches and pauses included.
    auto play = [this](bool helpers) {
        reinstall();
        services().settings->setInteger(key(), 4);
        services().settings->setBool(TraceCoach::kFadingKey, helpers);
        services().settings->setBool(TraceCoach::kStartDotsKey, helpers);
        open(helpers);
        std::vector<std::string> states;
        for (int i = 0; i < 3; ++i) tap({60, 600});
        states.push_back(stateJson());
        for (const std::vector<Vec2>& group : groups()) {
            const std::size_t half = group.size() / 2;
            down(group[0]);
            for (std::size_t i = 1; i < half; ++i) move(group[i]);
            up(group[half ? half - 1 : 0]);
            states.push_back(stateJson());
            advance(4.5f);
            traceGroup(group);
            states.push_back(stateJson());
        }
        frames(2);
        states.push_back(stateJson());
        return states;
    };
    const std::vector<std::string> plain = play(false);
    const std::vector<std::string> plainHandOvers = handOvers;
    handOvers.clear();
    const std::vector<std::string> helped = play(true);
    ASSERT_EQ(plainHandOvers.size(), 1u);
    EXPECT_EQ(handOvers, plainHandOvers);
    ASSERT_EQ(helped.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(helped[i].find("\"TraceCoach\""), std::string::npos);
        EXPECT_EQ(traceOwnState(helped[i]), traceOwnState(plain[i]));
    }
}

// On the lesson screen the trace is built off the canvas and slides on with its tab: the
// start dot and its arrow come along, on the first checkpoint of the group.
TEST_F(TraceCoachTest, OnTheLessonScreenTheStartDotSitsOnTheFirstCheckpointOnceTheTraceIsShown) {
    services().settings->setString("type_", kCategory);
    run(PresentationModeAndFollowDrawing::createScene(kPicture));
    frame();
    tapNode("FollowDrawing");
    frames(2);
    auto* screen = layer<PresentationModeAndFollowDrawing>();
    ASSERT_NE(screen, nullptr);
    trace = screen->traceLayer();
    ASSERT_NE(trace, nullptr);
    ASSERT_EQ(trace->positionX(), 0.0f) << "the trace is shown";
    auto* dot = findAs<engine::Sprite>("startDot");
    auto* arrow = findAs<engine::Sprite>("startArrow");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(dot->isVisible());
    const Vec2 first = groups().front().front();
    EXPECT_NEAR(worldCentre(dot).x, first.x, 0.5f);
    EXPECT_NEAR(worldCentre(dot).y, first.y, 0.5f);
    const Vec2 a = arrow->convertToWorldSpace({0, 0});
    EXPECT_GT(a.x, 0.0f);
    EXPECT_LT(a.x, 1136.0f) << "the arrow is on the canvas";
    EXPECT_LT((a - first).length(), 120.0f) << "beside the dot";
}
