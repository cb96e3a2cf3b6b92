// The picture selector over the built resources: tab switches, taps told from scrolls
// through the real list widget, the category setting, the return through setType(), the
// rating gate and "Home".
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/menus/CommentsLayer.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/SwitchDemoGames.h"
#include "support/GameScreenFixture.h"
#include "support/ShellRun.h"

namespace {

using engine::Vec2;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
std::string pictureOf(engine::SpriteFrame* frame) {
    return frame && frame->texture() ? frame->texture()->key() : std::string();
}

const Vec2 kListPlace{30, 24};
const Vec2 kParked{2500, 2500};

class PictureSelectorTest : public dltest::GameScreenFixture {
protected:
    // A new selector as the running scene. It is also held here, so that what it
    // recorded can be read after a pick has replaced it with the next screen.
    SwitchDemoGames* open(const std::string& mode = "1") {
        engine::Scene* scene = SwitchDemoGames::createScene(mode);
        if (running()) stage().replaceScene(scene);
        else run(scene);
        frame();
        held_ = layer<SwitchDemoGames>();
        return held_.get();
    }
    SwitchDemoGames* selector() { return layer<SwitchDemoGames>(); }
    // A fresh install; the held selector belongs to the engine that goes.
    void fresh() {
        held_ = nullptr;
        reinstall();
    }
    // The picture the last opened selector recorded.
    std::string picked() const { return held_ ? held_->pictureName() : std::string(); }
    engine::Node* root() { return selector()->children().front(); }
    engine::Button* tab(const std::string& n) { return findAs<engine::Button>(n, root()->getChildByName("btn")); }
    engine::ScrollView* list(const std::string& n) {
        return dynamic_cast<engine::ScrollView*>(root()->getChildByName(n));
    }
    void tapTab(const std::string& n) {
        engine::Button* t = tab(n);
        tap(t->convertToWorldSpace({t->contentSize().width * 0.4f, t->contentSize().height / 2}));
        advance(0.3f);
    }
    // Picture k (from 0) of the shown list, and its world centre.
    engine::Node* picture(int k) {
        engine::Node* buttons = selector()->currentList()->getChildByName("Panel")->getChildByName("buttonVector");
        return buttons->children().at(static_cast<std::size_t>(k));
    }
    Vec2 centre(engine::Node* n) { return n->convertToWorldSpace({n->contentSize().width / 2, n->contentSize().height / 2}); }
    std::string type() { return services().settings->getString("type_"); }
    engine::RefPtr<SwitchDemoGames> held_;

    void expectSelected(const std::string& n) {
        for (int i = 1; i <= 6; ++i) {
            const std::string name = std::to_string(i);
            const bool on = name == n;
            SCOPED_TRACE("tab " + name);
            engine::Button* t = tab(name);
            EXPECT_FLOAT_EQ(t->positionX(), on ? SwitchDemoGames::kSelectedTabX : SwitchDemoGames::kTabX);
            EXPECT_TRUE(endsWith(pictureOf(t->normalPicture()), on ? "addUI/z_0014_08.png" : "addUI/z_0013_08_1.png"));
            auto* icon = dynamic_cast<engine::Sprite*>(t->children().front());
            ASSERT_NE(icon, nullptr);
            EXPECT_TRUE(endsWith(icon->texture()->key(), "addUI/" + name + (on ? "_r.png" : "_c.png")));
            const Vec2 at = list(name)->position();
            EXPECT_EQ(at.x, on ? kListPlace.x : kParked.x);
            EXPECT_EQ(at.y, on ? kListPlace.y : kParked.y);
            EXPECT_EQ(list(name)->isVisible(), on);
        }
        EXPECT_EQ(selector()->selectedTab(), tab(n));
        EXPECT_EQ(selector()->currentList(), list(n));
        EXPECT_FALSE(list(n)->swallowsTouches());
    }
};

TEST_F(PictureSelectorTest, ItStartsOnTabOneAndSwitchesTabsAndListsBackAndForth) {
    open();
    expectSelected("1");
    tapTab("2");
    expectSelected("2");
    tapTab("1");
    expectSelected("1");
    tapTab("6");
    expectSelected("6");
    // The selected tab again: it slides out and straight back; the list stays.
    tapTab("6");
    expectSelected("6");
    EXPECT_FALSE(services().settings->has("type_"));  // switching writes nothing
    // Each of the four releases ticks once, the selected tab's too.
    EXPECT_EQ(played("sounds/touch_tap.wav"), 4u);
    EXPECT_EQ(services().audio->record().effects.size(), 4u);
}

// Every target a finger may aim at (the tabs, whichever is selected, "Home", and the
// picture cards as far as the list's window shows them) lies wholly on the canvas and
// keeps at least 12 points from every other.
TEST_F(PictureSelectorTest, TheTargetsLieOnTheCanvasWithTwelvePointsBetweenThem) {
    struct Box {
        std::string what;
        float left, bottom, right, top;
    };
    auto worldBox = [](const std::string& what, engine::Node* n) {
        const Vec2 a = n->convertToWorldSpace({0, 0});
        const Vec2 b = n->convertToWorldSpace({n->contentSize().width, n->contentSize().height});
        return Box{what, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    open();
    for (const char* selected : {"1", "2", "4", "6"}) {
        SCOPED_TRACE(std::string("tab ") + selected + " selected");
        tapTab(selected);
        std::vector<Box> targets;
        for (int i = 1; i <= 6; ++i) targets.push_back(worldBox("tab " + std::to_string(i), tab(std::to_string(i))));
        targets.push_back(worldBox("Home", root()->getChildByName("Home")));
        const Box window = worldBox("list", selector()->currentList());
        engine::Node* buttons = selector()->currentList()->getChildByName("Panel")->getChildByName("buttonVector");
        for (engine::Node* card : buttons->children()) {
            Box b = worldBox("card " + card->name(), card);
            b = {b.what, std::max(b.left, window.left), std::max(b.bottom, window.bottom), std::min(b.right, window.right),
                 std::min(b.top, window.top)};
            if (b.left < b.right && b.bottom < b.top) targets.push_back(b);
        }
        ASSERT_GE(targets.size(), 7u + 6u) << "the first six cards show";
        for (const Box& t : targets) {
            EXPECT_GE(t.left, 0.0f) << t.what;
            EXPECT_GE(t.bottom, 0.0f) << t.what;
            EXPECT_LE(t.right, 1136.0f) << t.what;
            EXPECT_LE(t.top, 640.0f) << t.what;
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const Box& a = targets[i];
                const Box& b = targets[j];
                const float apart = std::max(std::max(b.left - a.right, a.left - b.right), std::max(b.bottom - a.top, a.bottom - b.top));
                EXPECT_GE(apart, 12.0f) << a.what << " and " << b.what;
            }
        }
    }
}

// Sideways movement between press and release decides; vertical movement does not count.
TEST_F(PictureSelectorTest, ATapIsToldFromAScrollByTwentyPointsSideways) {
    struct Case { float dx, dy; int steps; bool opens; } cases[] = {
        {0, 0, 1, true}, {10, 0, 5, true}, {20, 0, 1, true}, {20, 0, 8, true}, {-20, 0, 8, true},
        {20.5f, 0, 1, false}, {20.5f, 0, 8, false}, {-20.5f, 0, 4, false}, {60, 0, 10, false},
        {0, 40, 8, true}, {12, 40, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " in " << c.steps);
        fresh();
        open();
        engine::Node* cat = picture(0);
        const Vec2 from = centre(cat) - Vec2{c.dx / 2, c.dy / 2};
        drag(from, from + Vec2{c.dx, c.dy}, c.steps);
        EXPECT_EQ(picked() == cat->name(), c.opens);
        EXPECT_EQ(services().settings->has("type_"), c.opens);
        EXPECT_FLOAT_EQ(cat->scale(), 1.0f);
        EXPECT_FLOAT_EQ(held_->dragDistance(), 0.0f);
    }
}

TEST_F(PictureSelectorTest, PressOnOnePictureAndReleaseOnAnotherOrOnEmptySpaceOpensNothing) {
    open();
    engine::Node* a = picture(0);
    engine::Node* b = picture(4);  // below a: vertical movement alone
    down(centre(a));
    EXPECT_FLOAT_EQ(a->scale(), 0.9f);
    up(centre(b));
    EXPECT_FLOAT_EQ(a->scale(), 1.0f);
    EXPECT_FLOAT_EQ(b->scale(), 1.0f);
    EXPECT_TRUE(picked().empty());

    down(centre(a));
    up({centre(a).x, 290});  // between the rows
    EXPECT_TRUE(picked().empty());

    // A press on empty space does not arm the picture pressed before.
    down({centre(a).x, 290});
    up(centre(a));
    EXPECT_TRUE(picked().empty());
    EXPECT_FALSE(services().settings->has("type_"));
}

// Eight pictures in two rows overflow the list's window: a sideways drag brings the last
// column in, where a tap opens it; a picture scrolled out of the window does not open
// from a tap beside the list.
TEST_F(PictureSelectorTest, TheListScrollsToItsLastPictureAndOnlyVisiblePicturesOpen) {
    open();
    engine::ScrollView* shown = selector()->currentList();
    engine::Node* last = picture(7);
    engine::Node* first = picture(0);
    auto window = [&] {
        const Vec2 o = shown->convertToWorldSpace({0, 0});
        return engine::Rect(o, shown->contentSize());
    };
    auto inside = [&](engine::Node* n) {
        const Vec2 lo = n->convertToWorldSpace({0, 0});
        const Vec2 hi = n->convertToWorldSpace({n->contentSize().width, n->contentSize().height});
        return lo.x >= window().minX() && hi.x <= window().maxX() && lo.y >= window().minY() && hi.y <= window().maxY();
    };
    EXPECT_FALSE(inside(last));
    EXPECT_TRUE(inside(first));

    drag({700, 300}, {200, 300}, 20);  // a scroll, not a tap
    advance(1.5f);                     // any bounce or glide settles
    EXPECT_TRUE(picked().empty());
    EXPECT_TRUE(inside(last));
    EXPECT_FALSE(inside(first));
    EXPECT_FLOAT_EQ(shown->horizontalPercent(), 100.0f);

    // Beside the list, where the first picture now lies hidden: nothing opens.
    const Vec2 hidden{15, centre(first).y};
    ASSERT_TRUE(first->boundingBox().containsPoint(selector()->currentList()->getChildByName("Panel")->convertToNodeSpace(hidden)));
    tap(hidden);
    EXPECT_TRUE(picked().empty());
    EXPECT_FLOAT_EQ(first->scale(), 1.0f);

    tap(centre(last));
    EXPECT_EQ(picked(), last->name());
}

TEST_F(PictureSelectorTest, APickStoresTheCategoryAndAReturnShowsItAgain) {
    open("3");
    tapTab("4");
    engine::Node* p = picture(2);
    const std::string name = p->name();
    tap(centre(p));
    EXPECT_EQ(type(), "classification4");
    EXPECT_EQ(picked(), name);

    // What a screen does on its way back.
    SwitchDemoGames* back = SwitchDemoGames::createSwitchDemo("3");
    ASSERT_NE(back, nullptr);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(back);
    back->setType();
    stage().replaceScene(scene);
    frame();
    advance(0.3f);
    ASSERT_EQ(selector(), back);
    expectSelected("4");
    EXPECT_EQ(back->mode(), "3");
}

TEST_F(PictureSelectorTest, SetTypeWithAValueNamingNoTabKeepsTheSelection) {
    for (const char* value : {"", "classification", "classification0", "classification7", "classification12x", "x"}) {
        SCOPED_TRACE(value);
        fresh();
        SwitchDemoGames* s = open();
        tapTab("3");
        services().settings->setString("type_", value);
        engine::ScopedLogCapture log;
        s->setType();
        advance(0.3f);
        expectSelected("3");
        EXPECT_TRUE(log.contains("names no tab"));
    }
    SwitchDemoGames* s = selector();
    services().settings->remove("type_");
    s->setType();
    advance(0.3f);
    expectSelected("3");
}

// Each pick asks the prompt; the third finds it due. A pick that led to the next screen
// is followed by a new selector, as that screen's way back would give.
TEST_F(PictureSelectorTest, TheThirdPickShowsTheRatingPromptInEveryMode) {
    for (const char* mode : {"1", "2", "3"}) {
        SCOPED_TRACE(mode);
        fresh();
        open(mode);
        for (int pick = 1; pick <= 3; ++pick) {
            SCOPED_TRACE(pick);
            if (!selector()) open(mode);
            const std::string name = picture(pick - 1)->name();
            tap(centre(picture(pick - 1)));
            EXPECT_EQ(picked(), name);
            EXPECT_EQ(layer<CommentsLayer>() != nullptr, pick == 3);
            EXPECT_EQ(services().settings->getInteger("GameCount"), std::min(pick, 2));
        }
        // The prompt lies over the selector, which waits for it to close.
        ASSERT_NE(selector(), nullptr);
        EXPECT_EQ(type(), "classification1");
        // While the prompt is up the list takes nothing (the first picture lies beside the window).
        tap(centre(picture(0)));
        EXPECT_EQ(picked(), picture(2)->name());
        EXPECT_NE(layer<CommentsLayer>(), nullptr);
        tapNode("cancel");
        EXPECT_EQ(layer<CommentsLayer>(), nullptr);
        EXPECT_EQ(services().settings->getInteger("GameCount"), 2);
    }
}

TEST_F(PictureSelectorTest, HomeMakesOneAdRequestAndOneSceneChange) {
    SwitchDemoGames* s = open();
    const Vec2 home = centreOf("Home");
    down(home);
    up(home);
    tap(home);  // before the change takes effect nothing more happens
    EXPECT_EQ(hostCalls("displayInterstitial"), 1u);
    EXPECT_NE(layer<PlayGameLayer>(), nullptr);
    EXPECT_NE(selector(), s);
}

TEST_F(PictureSelectorTest, ADamagedSceneFileIsLoggedAndTheSelectorStillComesUp) {
    ASSERT_NO_FATAL_FAILURE(restartWithRenamedNodes("res/SwitchDemoGamesLayer.csb", {"Home", "buttonVector"}));
    engine::ScopedLogCapture log;
    SwitchDemoGames* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.contains("res/SwitchDemoGamesLayer.csb: no node \"Home\""));
    EXPECT_TRUE(log.contains("res/SwitchDemoGamesLayer.csb: no node \"buttonVector\""));
    tap({140, 230});  // list 1 has no pictures now: nothing opens
    EXPECT_TRUE(s->pictureName().empty());
    tapTab("2");
    expectSelected("2");
    tap(centre(picture(0)));
    EXPECT_EQ(type(), "classification2");
}

}  // namespace
