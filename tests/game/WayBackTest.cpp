// A screen whose scene file is damaged (empty, cut, not a scene, or without its "Home")
// still has its way back: a Home button and the Back key lead where its Home leads, with
// one ad request, and one log line says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"
#include "support/GameScreenFixture.h"

namespace {

enum class Way { HomeButton, BackKey };

struct Screen {
    const char* id;  // for the test's name
    const char* sceneFile;
    // Builds the screen (after the settings it needs).
    std::function<engine::Scene*(engine::Settings&)> open;
    // Where the way back leads: the selector's mode, or "" for the main menu.
    const char* selectorMode;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.id; }

const Screen kScreens[] = {
    {"FreeDrawingBoard", "res/DrawGamesLayer.csb", [](engine::Settings&) { return DrawGames::createScene(); }, ""},
    {"ColouringBoard", "res/DrawColorLayer.csb",
     [](engine::Settings& s) {
         s.setString("type_", "classification1");
         return DrawColorGames::createScene("1");
     },
     "3"},
    {"ColouringBoardAfterATrace", "res/DrawColorLayer.csb",
     [](engine::Settings& s) {
         s.setString("type_", "classification1");
         return DrawColorGames::createScene("1", true);
     },
     "1"},
    {"PictureSelector", "res/SwitchDemoGamesLayer.csb",
     [](engine::Settings&) { return SwitchDemoGames::createScene("3"); }, ""},
    {"LessonScreen", "res/PresentationModeAndFollowDrawingLayer.csb",
     [](engine::Settings& s) {
         s.setString("type_", "classification1");
         return PresentationModeAndFollowDrawing::createScene("1");
     },
     "1"},
};

class WayBackTest : public dltest::GameScreenFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void open() {
        run(GetParam().open(*services().settings));
        frame();
    }

    // The running screen after the way back was taken, as it should be.
    void expectArrived() {
        const Screen& s = GetParam();
        if (*s.selectorMode == '\0') {
            EXPECT_NE(layer<PlayGameLayer>(), nullptr) << "not on the main menu";
        } else {
            SwitchDemoGames* selector = layer<SwitchDemoGames>();
            ASSERT_NE(selector, nullptr) << "not on the picture selector";
            EXPECT_EQ(selector->mode(), s.selectorMode);
        }
        EXPECT_EQ(hostCalls("displayInterstitial"), 1u);
    }

    void takeWayBack(Way way) {
        if (way == Way::HomeButton) {
            // Two presses in one frame: the second finds the button disabled.
            const engine::Vec2 home = centreOf("Home");
            for (int i = 0; i < 2; ++i) {
                stage().queueTouch(engine::TouchPhase::Began, home);
                stage().queueTouch(engine::TouchPhase::Ended, home);
            }
            frame();
        } else {
            // Two in one frame: the second comes while the screen is leaving (a Back a
            // frame later belongs to the next screen, which has its own way back).
            for (int i = 0; i < 2; ++i) {
                stage().keyPressed(engine::KeyCode::Back);
                stage().keyReleased(engine::KeyCode::Back);
            }
            frame();
        }
        advance(0.3f);
    }
};

TEST_P(WayBackTest, ADamagedSceneFileKeepsHomeAndTheBackKey) {
    const Screen& s = GetParam();
    const std::filesystem::path resources = copyOfResources();
    const std::filesystem::path file = resources / s.sceneFile;
    const std::string sound = dltest::readAll(file);
    std::string withoutHome = sound;
    const std::size_t at = withoutHome.find("\"Home\"");
    ASSERT_NE(at, std::string::npos);
    withoutHome.replace(at, 6, "\"Renamed\"");

    struct Damage {
        const char* name;
        std::string text;
        const char* why;
    };
    const Damage damages[] = {
        {"empty", "", "could not be built"},
        {"cut", sound.substr(0, sound.size() / 20), "could not be built"},
        {"not a scene", "\x89PNG\r\n\x1a\n", "could not be built"},
        {"without Home", withoutHome, "has no \"Home\" button"},
    };
    for (const Damage& d : damages) {
        for (Way way : {Way::HomeButton, Way::BackKey}) {
            SCOPED_TRACE(std::string("scene file ") + d.name + ", by " + (way == Way::HomeButton ? "Home" : "Back"));
            replaceFile(file, d.text);
            restart(resources);
            engine::ScopedLogCapture log;
            open();
            EXPECT_EQ(log.count(std::string(s.sceneFile) + " " + d.why +
                                ": a Home button of the screen's own and the Back key lead to"),
                      1u);
            engine::Scene* before = running();
            takeWayBack(way);
            EXPECT_NE(running(), before);
            expectArrived();
        }
    }
}

TEST_P(WayBackTest, ASoundSceneFileGetsNoSecondHomeButton) {
    engine::ScopedLogCapture log;
    open();
    EXPECT_FALSE(log.contains("a Home button of the screen's own"));
    int homes = 0;
    std::function<void(engine::Node*)> count = [&](engine::Node* n) {
        homes += n->name() == "Home";
        for (engine::Node* c : n->children()) count(c);
    };
    count(running());
    EXPECT_EQ(homes, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, WayBackTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& p) { return std::string(p.param.id); });

}  // namespace
