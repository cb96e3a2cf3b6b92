// The table the screens reach each other through: a route that is set gets the caller's
// arguments and hands back its scene; a route that is not set logs one line naming the
// destination and gives null, so that the caller stays where it is.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/navigation/Routes.h"

namespace {

// The process's table (the game's screens, installed by the test main) is put back
// after each test.
class NavigationRoutesTest : public ::testing::Test {
protected:
    ~NavigationRoutesTest() override { navigation::setRoutes(saved_); }

    navigation::Routes saved_ = navigation::routes();
};

struct Destination {
    const char* named;
    std::function<engine::Scene*()> follow;
};

const Destination kDestinations[] = {
    {"main menu", [] { return navigation::mainMenuScene(); }},
    {"picture selector", [] { return navigation::selectorScene("2"); }},
    {"picture selector", [] { return navigation::selectorSceneOnStoredCategory("3"); }},
    {"free drawing board", [] { return navigation::freeDrawingScene(); }},
    {"gallery", [] { return navigation::galleryScene(); }},
    {"grown-ups' corner", [] { return navigation::grownUpsCornerScene(); }},
    {"lesson screen", [] { return navigation::lessonScene("4", navigation::LessonStart::Trace); }},
    {"colouring board", [] { return navigation::colouringScene("5", true); }},
};

TEST_F(NavigationRoutesTest, ARouteNotSetLogsOneLineNamingItsDestinationAndGivesNull) {
    navigation::setRoutes({});
    for (const Destination& d : kDestinations) {
        SCOPED_TRACE(d.named);
        engine::ScopedLogCapture log;
        EXPECT_EQ(d.follow(), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(std::string("no route to the ") + d.named + " is set"), 1u);
    }
}

// Each accessor calls its own route with the caller's arguments and returns its scene:
// the fakes name the scene they make after the call they got.
engine::Scene* named(const std::string& call) {
    engine::Scene* scene = engine::Scene::create();
    scene->setName(call);
    return scene;
}

TEST_F(NavigationRoutesTest, EachRouteGetsTheCallersArgumentsAndHandsBackItsScene) {
    engine::AutoreleasePool pool;
    navigation::Routes fakes;
    fakes.mainMenu = [] { return named("menu"); };
    fakes.selector = [](const std::string& mode) { return named("selector " + mode); };
    fakes.selectorOnStoredCategory = [](const std::string& mode) { return named("stored " + mode); };
    fakes.freeDrawing = [] { return named("free"); };
    fakes.gallery = [] { return named("gallery"); };
    fakes.grownUpsCorner = [] { return named("corner"); };
    fakes.lesson = [](const std::string& picture, navigation::LessonStart start) {
        return named("lesson " + picture + (start == navigation::LessonStart::Trace ? " trace" : " demo"));
    };
    fakes.colouring = [](const std::string& picture, bool fromTrace) {
        return named("colouring " + picture + (fromTrace ? " from trace" : ""));
    };
    navigation::setRoutes(fakes);
    const char* expected[] = {"menu",    "selector 2",     "stored 3",
                              "free",    "gallery",        "corner",
                              "lesson 4 trace",            "colouring 5 from trace"};
    static_assert(std::size(expected) == std::size(kDestinations));
    for (std::size_t k = 0; k < std::size(kDestinations); ++k) {
        engine::Scene* scene = kDestinations[k].follow();
        ASSERT_NE(scene, nullptr) << expected[k];
        EXPECT_EQ(scene->name(), expected[k]);
    }
    EXPECT_EQ(navigation::lessonScene("8", navigation::LessonStart::Demonstration)->name(), "lesson 8 demo");
    EXPECT_EQ(navigation::colouringScene("9", false)->name(), "colouring 9");
}

}  // namespace
