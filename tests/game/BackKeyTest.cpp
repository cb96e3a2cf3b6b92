// The Back key on every screen and window: it does what that screen's own way back
// does (Home or "Return", the catalogue's close, the rating prompt's cancel, the
// dialogs' close), once, and a window over a screen takes it before the screen does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/input/KeyCode.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/app/ReviewScreens.h"
#include "game/boards/DeleteQuestion.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/kit/MoreScene.h"
#include "game/kit/MoreScene_Vertical.h"
#include "game/menus/CommentsLayer.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"
#include "support/GameScreenFixture.h"

namespace {

namespace fs = std::filesystem;

// Drives whole screens through the key events a device would send, then reads the result from the
// running scene, the stored settings, the files in the data folder and the recorded host calls. A
// test stores what the screen depends on, runs the scene, steps a frame, sends Back and checks
// which layer is left. Presses are sent in a burst without a frame between them, so a screen that
// reacted twice would show it in the interstitial count or the scene count. Settings, pictures and
// host calls are shared by the helpers, so a test that visits several screens reinstalls the game
// between them.
class BackKeyTest : public dltest::GameScreenFixture {
protected:
    // `presses` Back presses, all in one frame (a second one before the scene changes),
    // then the frames of a scene change (the gallery's cross-fade included).
    void back(int presses) {
        // No frame runs inside this loop, so a second press arrives while the old screen still
        // stands. With presses = 2 the order is down, up, down, up, then one frame, then 1.2
        // seconds for the change of scene.
        for (int i = 0; i < presses; ++i) {
            stage().keyPressed(engine::KeyCode::Back);
            stage().keyReleased(engine::KeyCode::Back);
        }
        frame();
        advance(1.2f);
    }
    // The Home checks expect exactly 1 after two presses: 0 would mean that Home never ran, 2 that
    // it ran twice.
    std::size_t ads() const { return hostCalls("displayInterstitial"); }
    void storeCategory(const char* category) { services().settings->setString("type_", category); }
    // Puts a blank 1136 x 640 picture k.png in the data folder and then sets the saved count to k,
    // so the gallery has a page to show. A failed write ends only this helper, before the count is
    // changed.
    void savePicture(int k) {
        engine::Image image(1136, 640);
        std::string error;
        ASSERT_TRUE(engine::writePngFile((data_ / (std::to_string(k) + ".png")).string(), image, &error)) << error;
        services().settings->setInteger("saveDraw", k);
    }
    // The tab is named by the digit that ends the category: after classification5 is stored, the
    // expected tab is "5".
    void expectSelector(const std::string& mode, const std::string& tab) {
        SwitchDemoGames* selector = layer<SwitchDemoGames>();
        ASSERT_NE(selector, nullptr) << "the picture selector runs";
        EXPECT_EQ(selector->mode(), mode);
        ASSERT_NE(selector->selectedTab(), nullptr);
        EXPECT_EQ(selector->selectedTab()->name(), tab);
    }
    void expectMenuWithoutDialog() {
        PlayGameLayer* menu = layer<PlayGameLayer>();
        ASSERT_NE(menu, nullptr) << "the main menu runs";
        EXPECT_EQ(menu->exitDialog(), nullptr);
        EXPECT_EQ(menu->getChildByName("button"), nullptr) << "no blocker";
    }
    // The selector on tab 1 with the rating prompt due at the next pick, and that pick.
    void pickWithThePromptDue() {
        services().settings->setInteger("GameCount", 2);
        run(SwitchDemoGames::createScene("1"));
        frame();
        engine::Node* buttons =
            layer<SwitchDemoGames>()->currentList()->getChildByName("Panel")->getChildByName("buttonVector");
        engine::Node* first = buttons->children().front();
        // Half the content size is the button's centre in its own coordinates; the conversion
        // turns it into the point on the screen that the tap needs.
        tap(first->convertToWorldSpace({first->contentSize().width / 2, first->contentSize().height / 2}));
        ASSERT_NE(layer<CommentsLayer>(), nullptr) << "the prompt is shown";
    }
    // The menu is run first and the new screen pushed on top, giving a stack of two scenes.
    // Closing the screen must therefore pop back to this same menu and leave one scene.
    void pushOverTheMenu(const std::function<engine::Scene*()>& create) {
        run(PlayGameLayer::createScene());
        frame();
        engine::Scene* screen = create();
        ASSERT_NE(screen, nullptr);
        stage().pushScene(screen);
        frame();
    }
    void openDeleteQuestion() {
        savePicture(1);
        run(ScreenshotShows::createScene());
        frame();
        engine::Node* item = find("delete");
        ASSERT_NE(item, nullptr);
        tap(item->convertToWorldSpace(item->anchorPointInPoints()));
        ASSERT_NE(layer<ScreenshotShows>()->question(), nullptr) << "the delete question is open";
    }

    // Counts how often the parental gate calls its callback. It is a member because the callback
    // runs long after the lambda that made the gate has returned.
    int gatePassed = 0;
};

// One row of the table: open builds the screen, presses is the number of Back presses sent in one
// frame, and expect checks what is left. The lambdas work on the fixture, so they run only after
// it has been reinstalled for their row.
struct Case {
    const char* where;
    std::function<void()> open;
    int presses;
    std::function<void()> expect;
};

}  // namespace

TEST_F(BackKeyTest, BackDoesWhatTheWayBackOfEachScreenAndWindowDoes) {
    // Rows that leave a screen press twice to prove the way back runs once. Rows whose single
    // press opens or closes a dialog or window press once, because a further press may act on the
    // new state: on the menu, one Back opens the exit dialog and the next closes it.
    const Case cases[] = {
        {"main menu: opens the exit dialog", [this] { run(PlayGameLayer::createScene()); }, 1,
         [this] {
             ASSERT_NE(layer<PlayGameLayer>(), nullptr);
             EXPECT_NE(layer<PlayGameLayer>()->exitDialog(), nullptr);
         }},
        {"exit dialog: closes it",
         [this] {
             run(PlayGameLayer::createScene());
             backKey();
             ASSERT_NE(layer<PlayGameLayer>()->exitDialog(), nullptr);
         },
         1, [this] { expectMenuWithoutDialog(); }},
        {"picture selector: Home to the main menu", [this] { run(SwitchDemoGames::createScene("3")); },
         2,
         [this] {
             expectMenuWithoutDialog();
             EXPECT_EQ(ads(), 1u);
         }},
        {"lesson screen: Home to the selector on its category",
         [this] {
             storeCategory("classification5");
             run(PresentationModeAndFollowDrawing::createScene("2"));
         },
         2,
         [this] {
             expectSelector("1", "5");
             EXPECT_EQ(ads(), 1u);
         }},
        {"lesson screen opened on the trace: Home to the selector in mode 2",
         [this] {
             storeCategory("classification2");
             // The second argument opens the lesson on its trace, and it decides the way back: the
             // selector is expected in mode 2 here, against mode 1 for the row above.
             run(PresentationModeAndFollowDrawing::createScene("1", "2"));
         },
         2,
         [this] {
             expectSelector("2", "2");
             EXPECT_EQ(ads(), 1u);
         }},
        {"demonstration review screen: Home to the selector on its category",
         [this] {
             storeCategory("classification3");
             run(game::demonstrationReviewScene("1"));
         },
         2,
         [this] {
             expectSelector("1", "3");
             EXPECT_EQ(ads(), 1u);
         }},
        {"trace review screen: Home to the selector in mode 2",
         [this] {
             storeCategory("classification4");
             run(game::traceReviewScene("2"));
         },
         2,
         [this] {
             expectSelector("2", "4");
             EXPECT_EQ(ads(), 1u);
         }},
        {"free drawing board: Home to the main menu", [this] { run(DrawGames::createScene()); }, 2,
         [this] {
             expectMenuWithoutDialog();
             EXPECT_EQ(ads(), 1u);
         }},
        {"colouring board: Home to the selector in mode 3",
         [this] {
             storeCategory("classification4");
             run(DrawColorGames::createScene("3"));
         },
         2,
         [this] {
             expectSelector("3", "4");
             EXPECT_EQ(ads(), 1u);
         }},
        {"colouring board after a trace: Home to the selector in mode 1",
         [this] {
             storeCategory("classification6");
             // The flag marks a board reached from a finished trace. Home then leads to mode 1,
             // where the same board opened without it leads to mode 3.
             run(DrawColorGames::createScene("1", true));
         },
         2,
         [this] {
             expectSelector("1", "6");
             EXPECT_EQ(ads(), 1u);
         }},
        {"gallery: home to the main menu",
         [this] {
             savePicture(1);
             run(ScreenshotShows::createScene());
         },
         2,
         [this] {
             expectMenuWithoutDialog();
             EXPECT_EQ(ads(), 1u);
             EXPECT_TRUE(fs::exists(data_ / "1.png"));
         }},
        {"gallery's delete question: closes it and keeps the picture", [this] { openDeleteQuestion(); },
         1,
         [this] {
             ScreenshotShows* gallery = layer<ScreenshotShows>();
             ASSERT_NE(gallery, nullptr) << "the gallery stays";
             EXPECT_EQ(gallery->question(), nullptr);
             EXPECT_EQ(find("DeleteQuestion"), nullptr);
             EXPECT_EQ(gallery->pageNumbers(), std::vector<int>{1});
             EXPECT_TRUE(fs::exists(data_ / "1.png"));
             // No interstitial shows that the key stopped at the question and did not also run the
             // gallery's Home.
             EXPECT_EQ(ads(), 0u);
         }},
        {"rating prompt: cancel, so the picture opens and the selector stays out of it",
         [this] { pickWithThePromptDue(); }, 2,
         [this] {
             EXPECT_EQ(layer<CommentsLayer>(), nullptr);
             EXPECT_NE(layer<PresentationModeAndFollowDrawing>(), nullptr) << "the prompt's callback ran";
             EXPECT_EQ(ads(), 0u) << "the selector's Home did not run";
             // Still the 2 stored before the pick, so neither the pick nor the cancel has moved
             // the count. With isDone unset and no link opened, the prompt was left by its cancel
             // and not by its rating button.
             EXPECT_EQ(services().settings->getInteger("GameCount"), 2);
             EXPECT_FALSE(services().settings->getBool("isDone", false));
             EXPECT_EQ(hostCalls("openURL"), 0u);
         }},
        {"landscape catalogue: closes it", [this] { pushOverTheMenu([] { return MoreScene::create(); }); }, 2,
         [this] {
             expectMenuWithoutDialog();
             // A second press that got through would reach the menu below and open its exit
             // dialog, so the missing dialog and the count of one belong together.
             EXPECT_EQ(stage().sceneCount(), 1u) << "popped once";
         }},
        {"portrait catalogue: closes it", [this] { pushOverTheMenu([] { return MoreScene_Vertical::create(); }); }, 2,
         [this] {
             expectMenuWithoutDialog();
             EXPECT_EQ(stage().sceneCount(), 1u) << "popped once";
         }},
        {"parental gate over the menu: closes it and nothing else",
         [this] {
             run(PlayGameLayer::createScene());
             frame();
             // The gate is added as a child of the running menu scene, not pushed as a scene of
             // its own. Menu and gate are thus both present when the key arrives, and the gate has
             // to take it first.
             running()->addChild(ParentalGate::create([this] { ++gatePassed; }), ParentalGate::kLocalZ);
         },
         1,
         [this] {
             EXPECT_EQ(layer<ParentalGate>(), nullptr);
             EXPECT_EQ(gatePassed, 0);
             expectMenuWithoutDialog();
             EXPECT_EQ(hostCalls("openURL"), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each row starts from a fresh installation, so interstitials, settings and pictures of
        // earlier rows cannot count towards this one. The gate counter belongs to the fixture and
        // needs its own reset.
        reinstall();
        gatePassed = 0;
        c.open();
        frame();
        back(c.presses);
        c.expect();
    }
}

TEST_F(BackKeyTest, TheLessonReviewScreensHaveTheLessonScreensHome) {
    struct Review {
        const char* what;
        engine::Scene* (*create)(const std::string&);
        const char* mode;
    };
    // Both screens run with the same category and picture, so only the mode differs: "1" after the
    // demonstration, "2" after the trace. These are the same ends the Back rows expect, reached
    // here by tapping the button.
    for (const Review& r : {Review{"demonstration", &game::demonstrationReviewScene, "1"},
                            Review{"trace", &game::traceReviewScene, "2"}}) {
        SCOPED_TRACE(r.what);
        reinstall();
        storeCategory("classification6");
        run(r.create("2"));
        frame();
        auto* home = findAs<engine::Button>("Home");
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(home->isVisible());
        // Where every screen has it: top left, on the canvas.
        const engine::Vec2 at = centreOf("Home");
        // The y axis grows upwards, so top left means a small x and a large y.
        EXPECT_LT(at.x, 200.0f);
        EXPECT_GT(at.y, 440.0f);
        tap(at);
        advance(0.5f);
        expectSelector(r.mode, "6");
        EXPECT_EQ(ads(), 1u);
    }
}

TEST_F(BackKeyTest, BackDoesNothingWhereATapOnTheWayBackCouldNot) {
    // A Home already pressed (disabled until the scene changes) or hidden (a save draws
    // the board) cannot be tapped: Back leaves the screen as it is.
    run(DrawGames::createScene());
    frame();
    auto* home = findAs<engine::Button>("Home");
    ASSERT_NE(home, nullptr);
    for (const char* how : {"disabled", "hidden"}) {
        SCOPED_TRACE(how);
        // Each pass sets both flags, so exactly one of them is off: enabled is false and visible
        // true in the first pass, the reverse in the second.
        home->setEnabled(std::string(how) != "disabled");
        home->setVisible(std::string(how) != "hidden");
        back(1);
        EXPECT_NE(layer<DrawGames>(), nullptr);
        EXPECT_EQ(ads(), 0u);
    }
    // The counter-check: with both flags restored, the same single press on the same screen leads
    // to the menu. It shows that the flags held the key back before, and not a Back that never
    // reached the board.
    home->setEnabled(true);
    home->setVisible(true);
    back(1);
    EXPECT_NE(layer<PlayGameLayer>(), nullptr);
}
