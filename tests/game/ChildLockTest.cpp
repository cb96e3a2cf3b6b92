// The desktop's child lock: with `--kiosk` or the corner's choice, the window's close and
// the exit dialog's "Yes" end the app only after the grown-ups' check; without it they
// end it at once.
#include <gtest/gtest.h>

#include "engine/app/Stage.h"
#include "engine/store/Settings.h"
#include "game/app/AppDelegate.h"
#include "game/menus/ChildLock.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PlayGameLayer.h"
#include "game/settings/CornerSettings.h"
#include "support/GameScreenFixture.h"

namespace {

// Drives both ways out of the app from the menu scene and reads the outcome from the stage's ended
// flag, the close request's answer and the gate layer. A test sets the lock first, then calls
// openMenu, leaveBy and, with the gate up, hold.
class ChildLockTest : public dltest::GameScreenFixture {
protected:
    // The forced flag is static and outlives the fixture, so it is cleared here or later tests in
    // the same process would start locked.
    ~ChildLockTest() override { ChildLock::setForced(false); }
    void openMenu() {
        if (running()) stage().replaceScene(PlayGameLayer::createScene());
        else run(PlayGameLayer::createScene());
        frames(2);
    }
    // The ways out: the window's close (the shell asks the application), and the exit
    // dialog's "Yes" (Back, which Escape gives, opens the dialog).
    void leaveBy(bool window, AppDelegate& app) {
        // Only this branch writes closeAccepted; on the "Yes" path it keeps the value the caller
        // gave it.
        if (window) {
            closeAccepted = app.onQuitRequested();
        } else {
            backKey();
            advance(0.6f);
            tapNode("Yes");
        }
        frame();
    }
    // Keeps a finger on the gate's button for its hold time counted in frames at 60 a second, so 2
    // s would take 120 frames.
    void hold() {
        const engine::Vec2 at = centreOf("hold");
        down(at);
        frames(static_cast<int>(ParentalGate::kHoldSeconds * 60.0f));
        up(at);
    }
    bool closeAccepted = false;
};

}  // namespace

TEST_F(ChildLockTest, LockedTheWaysOutGoThroughTheGateUnlockedTheyEndAtOnce) {
    struct Case {
        const char* what;
        bool forced, setting, window;
    };
    // Each source of the lock, none, forced or setting, is paired with both ways out; the two
    // sources are never on together.
    const Case cases[] = {{"unlocked, window", false, false, true}, {"unlocked, Yes", false, false, false},
                          {"--kiosk, window", true, false, true},   {"--kiosk, Yes", true, false, false},
                          {"setting, window", false, true, true},   {"setting, Yes", false, true, false}};
    AppDelegate app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case finishes with the stage ended, so the next needs a fresh one for its hasEnded
        // checks to mean anything.
        reinstall();
        ChildLock::setForced(c.forced);
        services().settings->setBool(corner::kKioskKey, c.setting);
        const bool locked = c.forced || c.setting;
        EXPECT_EQ(ChildLock::isOn(), locked);
        openMenu();
        closeAccepted = false;
        leaveBy(c.window, app);
        if (!locked) {
            EXPECT_TRUE(stage().hasEnded());
            if (c.window) {
                EXPECT_TRUE(closeAccepted);
            }
            continue;
        }
        EXPECT_FALSE(stage().hasEnded());
        EXPECT_FALSE(closeAccepted) << "the shell keeps the window";
        ASSERT_NE(layer<ParentalGate>(), nullptr);
        EXPECT_EQ(layer<PlayGameLayer>()->exitDialog(), nullptr) << "the dialog made way for the gate";
        if (c.window) {
            EXPECT_FALSE(app.onQuitRequested()) << "a second close while the gate is up";
        }
        tapNode("cancel");
        frame();
        EXPECT_FALSE(stage().hasEnded()) << "cancelled: the game goes on";
        EXPECT_EQ(layer<ParentalGate>(), nullptr);
        // Leaving a second time shows that a cancelled gate can come up again.
        leaveBy(c.window, app);
        ASSERT_NE(layer<ParentalGate>(), nullptr);
        hold();
        EXPECT_TRUE(stage().hasEnded()) << "the grown-up let the app end";
    }
}

TEST_F(ChildLockTest, TheCornersSwitchLocksAtOnceAndADamagedValueLeavesItOff) {
    // A string stored where a bool is expected reads as off.
    services().settings->setString(corner::kKioskKey, "on");
    EXPECT_FALSE(ChildLock::isOn());
    services().settings->setBool(corner::kKioskKey, true);
    EXPECT_TRUE(ChildLock::isOn());
    restart();
    EXPECT_TRUE(ChildLock::isOn()) << "kept across a restart";
}
