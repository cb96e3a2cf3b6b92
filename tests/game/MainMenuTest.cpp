// The main menu over the built resources: the sound switch and its setting, the exit
// dialog on the Back key, the blocker, the store button, and a damaged scene file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/SwitchDemoGames.h"
#include "support/GameScreenFixture.h"
#include "support/ShellRun.h"

namespace {

// The size check comes first because the subtraction is unsigned: a string shorter than its tail
// would wrap round to a huge start position and make compare() throw. For the 11 characters of
// "res/on1.png", a 20-character key is compared from position 9.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A null frame, or a frame without a texture, gives an empty string, so a missing picture shows up
// as a failed expectation and not as a crash.
std::string pictureOf(engine::SpriteFrame* frame) {
    return frame && frame->texture() ? frame->texture()->key() : std::string();
}

class MainMenuTest : public dltest::GameScreenFixture {
protected:
    // The frame has to run between starting the scene and looking up the layer. The pointer
    // belongs to this run of the menu, so a test calls open() again after restart() or
    // reinstall().
    PlayGameLayer* open() {
        run(PlayGameLayer::createScene());
        frame();
        return layer<PlayGameLayer>();
    }
    // Sound off means both volumes at 0, not stopped music, which is why the music track is
    // expected for either value of `on`. The switch must change its normal and its pressed picture
    // together.
    void expectSound(PlayGameLayer* menu, bool on) {
        const float volume = on ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(services().audio->effectsVolume(), volume);
        EXPECT_FLOAT_EQ(services().audio->musicVolume(), volume);
        EXPECT_TRUE(endsWith(pictureOf(menu->soundSwitch()->normalPicture()), on ? "res/on1.png" : "res/off1.png"));
        EXPECT_TRUE(endsWith(pictureOf(menu->soundSwitch()->pressedPicture()), on ? "res/on2.png" : "res/off2.png"));
        EXPECT_EQ(services().audio->record().music, "sounds/GB.mp3");  // playing in either case
    }
};

TEST_F(MainMenuTest, AFreshInstallHasSoundOnAndMusicPlaying) {
    PlayGameLayer* menu = open();
    ASSERT_NE(menu, nullptr);
    expectSound(menu, true);
    // Sound is on here without a stored value, so opening the menu must not write the setting.
    EXPECT_FALSE(services().settings->has("soundsOn_Off"));
    // The switch sits 30 points left of the place "WeiXin_Button" had; those nodes are gone.
    EXPECT_FLOAT_EQ(menu->soundSwitch()->positionX(), 1096.0f - 30.0f);
    for (const char* gone : {"WeiXin_Button", "Close_Ad_Button", "Email_Button"}) EXPECT_EQ(find(gone), nullptr) << gone;
    engine::Node* more = find("MoreGame_Button");
    ASSERT_NE(more, nullptr);
    EXPECT_FLOAT_EQ(more->positionX(), 1080.0f - 20.0f);
    EXPECT_EQ(find("WeiXin_share")->localZOrder(), 10);
}

TEST_F(MainMenuTest, TheSwitchTogglesTheStoredSettingAndTheVolumes) {
    PlayGameLayer* menu = open();
    tapNode("soundsOn_Off");
    // The fallback is the opposite of the expected value, so a missing key fails the check: false
    // can come back here only if the tap stored it.
    EXPECT_FALSE(services().settings->getBool("soundsOn_Off", true));
    expectSound(menu, false);
    // The count is taken between the two taps, so the comparison at the end covers the tap that
    // turns the sound on again.
    const std::size_t effects = services().audio->record().effects.size();
    tapNode("soundsOn_Off");
    EXPECT_TRUE(services().settings->getBool("soundsOn_Off", false));
    expectSound(menu, true);
    EXPECT_EQ(services().audio->record().effects.size(), effects);  // the switch makes no click
}

TEST_F(MainMenuTest, SoundOffSurvivesARestartAndSilencesMusicAndClicks) {
    open();
    tapNode("soundsOn_Off");
    restart();
    PlayGameLayer* menu = open();
    expectSound(menu, false);
    // The switch makes no click, so another button has to supply one. The effect is still
    // requested and recorded while muted, at volume 0.
    tap(centreOf("MoreGame_Button"));
    ASSERT_FALSE(services().audio->record().effects.empty());
    EXPECT_EQ(services().audio->record().effects.back().path, "sounds/btnReady.mp3");
    EXPECT_FLOAT_EQ(services().audio->record().effects.back().volume, 0.0f);
}

TEST_F(MainMenuTest, TheStoreButtonMakesOneAdAndOneStoreRequestAndTheMenuStays) {
    PlayGameLayer* menu = open();
    // In a gated build the grown-ups' check stands between this button and the store.
    tapThroughGate("MoreGame_Button");
    frames(2);
    EXPECT_EQ(hostCalls("displayInterstitial"), 1u);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_NE(opened()[0].find("/store/apps/developer?id="), std::string::npos) << opened()[0];
    EXPECT_EQ(layer<PlayGameLayer>(), menu);
    EXPECT_EQ(played("sounds/btnReady.mp3"), 1u);
}

// Each button reaches its screen; a second tap in the same frame, before the change
// takes effect, finds the button disabled and does nothing (one click, one change).
TEST_F(MainMenuTest, EachButtonReachesItsScreenOnceEvenWhenTappedTwiceQuickly) {
    struct Case { const char* button; const char* screen; const char* mode; } cases[] = {
        {"1", "SwitchDemoGames", "1"}, {"2", "SwitchDemoGames", "2"}, {"3", "SwitchDemoGames", "3"},
        {"4", "DrawGames", ""}, {"OpenSavePng", "ScreenshotShows", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new install for each case starts the click and ad counts from zero, so the expected
        // totals hold in every round.
        reinstall();
        ASSERT_NE(open(), nullptr);
        // The place is read while the menu is still up; the same point serves both taps.
        const engine::Vec2 at = centreOf(c.button);
        for (int i = 0; i < 2; ++i) {
            // The touches are queued, not sent with tap(), so all four wait for the single frame()
            // after the loop.
            stage().queueTouch(engine::TouchPhase::Began, at);
            stage().queueTouch(engine::TouchPhase::Ended, at);
        }
        frame();
        EXPECT_EQ(played("sounds/btnReady.mp3"), 1u);
        EXPECT_EQ(layer<PlayGameLayer>(), nullptr);
        ASSERT_EQ(running()->children().size(), 1u);
        EXPECT_EQ(running()->children().front()->typeName(), c.screen);
        // The lookup gives null for DrawGames and ScreenshotShows, whose empty mode is therefore
        // never compared.
        if (auto* selector = layer<SwitchDemoGames>()) {
            EXPECT_EQ(selector->mode(), c.mode);
            EXPECT_EQ(selector->selectedTab()->name(), "1");
        }
        EXPECT_EQ(hostCalls("displayInterstitial"), 0u);
    }
}

TEST_F(MainMenuTest, BackOpensTheDialogWithItsPopInAndBackClosesIt) {
    PlayGameLayer* menu = open();
    backKey();
    ASSERT_NE(menu->exitDialog(), nullptr);
    engine::Node* bg = find("bg", menu->exitDialog());
    ASSERT_NE(bg, nullptr);
    advance(0.3f);
    // The pop-in overshoots to about 1.2 at 0.3 seconds and is back at exactly 1 by 0.6. The
    // tolerance allows for frame steps that miss the peak.
    EXPECT_NEAR(bg->scale(), 1.2f, 0.02f);
    advance(0.3f);
    EXPECT_FLOAT_EQ(bg->scale(), 1.0f);
    // This child of the menu comes and goes with the dialog, so closing has to remove both.
    EXPECT_NE(menu->getChildByName("button"), nullptr);
    EXPECT_FLOAT_EQ(menu->exitDialog()->positionX(), 568.0f);
    backKey();
    EXPECT_EQ(menu->exitDialog(), nullptr);
    EXPECT_EQ(menu->getChildByName("button"), nullptr);
    EXPECT_EQ(find("Yes"), nullptr);
    // The menu answers as before.
    tapNode("soundsOn_Off");
    EXPECT_FALSE(services().settings->getBool("soundsOn_Off", true));
}

TEST_F(MainMenuTest, NoClosesTheDialogAndBackOpensANewOne) {
    PlayGameLayer* menu = open();
    backKey();
    // The pop-in takes two steps of 0.3 seconds, so after 0.6 the button is tapped at its final
    // size.
    advance(0.6f);
    tapNode("No");
    EXPECT_EQ(menu->exitDialog(), nullptr);
    EXPECT_EQ(menu->getChildByName("button"), nullptr);
    EXPECT_FALSE(stage().hasEnded());
    backKey();
    EXPECT_NE(menu->exitDialog(), nullptr);
    EXPECT_NE(menu->getChildByName("button"), nullptr);
}

TEST_F(MainMenuTest, YesEndsTheApp) {
    open();
    backKey();
    advance(0.6f);
    tapNode("Yes");
    EXPECT_TRUE(stage().hasEnded());
}

TEST_F(MainMenuTest, TheBlockerTakesATapBesideTheDialog) {
    PlayGameLayer* menu = open();
    // Both centres are taken before the dialog opens, and the taps go to bare points, so whatever
    // lies on top there receives them.
    const engine::Vec2 soundSwitch = centreOf("soundsOn_Off");
    const engine::Vec2 more = centreOf("MoreGame_Button");
    backKey();
    advance(0.6f);
    tap(soundSwitch);
    tap(more);
    // A toggle would have written this key, so its absence shows that the tap never reached the
    // switch.
    EXPECT_FALSE(services().settings->has("soundsOn_Off"));
    EXPECT_EQ(hostCalls("displayInterstitial"), 0u);
    EXPECT_NE(menu->exitDialog(), nullptr);
    EXPECT_EQ(layer<PlayGameLayer>(), menu);
}

TEST_F(MainMenuTest, OtherKeysDoNothing) {
    PlayGameLayer* menu = open();
    stage().keyReleased(engine::KeyCode::Escape);  // the shells turn Escape into Back
    stage().keyReleased(engine::KeyCode::Unknown);
    frame();
    EXPECT_EQ(menu->exitDialog(), nullptr);
}

TEST_F(MainMenuTest, ADamagedSceneFileIsLoggedAndTheMenuStillComesUp) {
    // A fatal failure inside the helper would only leave the helper; the wrapper ends this test
    // too.
    ASSERT_NO_FATAL_FAILURE(restartWithRenamedNodes("res/PlayGamesLayer.csb", {"WeiXin_Button", "MoreGame_Button"}));
    // The capture must exist before open(), because the missing nodes are logged while the menu is
    // built.
    engine::ScopedLogCapture log;
    PlayGameLayer* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(log.contains("res/PlayGamesLayer.csb: no node \"WeiXin_Button\""));
    EXPECT_TRUE(log.contains("res/PlayGamesLayer.csb: no node \"MoreGame_Button\""));
    // The switch normally sits relative to "WeiXin_Button", yet it must exist and still toggle
    // without that node.
    EXPECT_NE(menu->soundSwitch(), nullptr);
    tapNode("soundsOn_Off");
    EXPECT_FALSE(services().settings->getBool("soundsOn_Off", true));
}

}  // namespace
