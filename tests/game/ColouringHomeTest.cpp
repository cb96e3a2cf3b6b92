// The colouring board's way in and out: the selector's colouring mode opens the board for
// the tapped picture, and "Home" goes back to the selector in the mode the board was
// opened from, on the same category, with one ad request and one scene change.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/boards/DrawColorGames.h"
#include "game/menus/SwitchDemoGames.h"
#include "support/GameScreenFixture.h"

namespace {

using engine::Vec2;

class ColouringHomeTest : public dltest::GameScreenFixture {
protected:
    Vec2 centre(engine::Node* n) { return n->convertToWorldSpace({n->contentSize().width / 2, n->contentSize().height / 2}); }
    // The selector's tab `n`, tapped as a finger would.
    void tapTab(const std::string& n) {
        engine::Node* tab = find(n, layer<SwitchDemoGames>()->children().front()->getChildByName("btn"));
        ASSERT_NE(tab, nullptr);
        tap(tab->convertToWorldSpace({tab->contentSize().width * 0.4f, tab->contentSize().height / 2}));
        advance(0.3f);
    }
    engine::Node* picture(int k) {
        engine::Node* buttons =
            layer<SwitchDemoGames>()->currentList()->getChildByName("Panel")->getChildByName("buttonVector");
        return buttons->children().at(static_cast<std::size_t>(k));
    }
    // The board's "Home" pressed, then the frames of the scene change.
    void pressHome() {
        DrawColorGames* board = layer<DrawColorGames>();
        ASSERT_NE(board, nullptr);
        const Vec2 home = centreOf("Home");
        // Two presses in one frame: the second finds the button disabled.
        for (int i = 0; i < 2; ++i) {
            stage().queueTouch(engine::TouchPhase::Began, home);
            stage().queueTouch(engine::TouchPhase::Ended, home);
        }
        frame();
        advance(0.3f);
    }
    void expectSelector(const std::string& mode, const std::string& tab) {
        SwitchDemoGames* selector = layer<SwitchDemoGames>();
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(layer<DrawColorGames>(), nullptr);
        EXPECT_EQ(selector->mode(), mode);
        ASSERT_NE(selector->selectedTab(), nullptr);
        EXPECT_EQ(selector->selectedTab()->name(), tab);
        EXPECT_EQ(selector->currentList()->name(), tab);
        EXPECT_EQ(hostCalls("displayInterstitial"), 1u);
    }
};

TEST_F(ColouringHomeTest, TheColouringModeOpensTheBoardAndHomeReturnsToTheSameCategory) {
    run(SwitchDemoGames::createScene("3"));
    frame();
    tapTab("4");
    engine::Node* p = picture(1);
    const std::string name = p->name();
    tap(centre(p));
    advance(0.3f);
    DrawColorGames* board = layer<DrawColorGames>();
    ASSERT_NE(board, nullptr) << "the selector in mode 3 opens the colouring board";
    EXPECT_EQ(board->pictureName(), name);
    EXPECT_FALSE(board->openedFromTrace());
    EXPECT_EQ(services().settings->getString("type_"), "classification4");
    ASSERT_FALSE(board->outline().empty()) << "the picture of that category is shown";

    pressHome();
    expectSelector("3", "4");
}

TEST_F(ColouringHomeTest, HomeLeadsToTheModeTheBoardWasOpenedFrom) {
    struct Case {
        bool fromTrace;
        const char* category;
        const char* picture;  // a missing picture still gives a board whose Home works
        const char* mode;
        const char* tab;
    };
    for (const Case& c : {Case{true, "classification2", "3", "1", "2"}, Case{false, "classification5", "2", "3", "5"},
                          Case{true, "classification6", "no-such-picture", "1", "6"}}) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.picture);
        reinstall();
        services().settings->setString("type_", c.category);
        run(DrawColorGames::createScene(c.picture, c.fromTrace));
        frame();
        ASSERT_NE(layer<DrawColorGames>(), nullptr);
        EXPECT_EQ(layer<DrawColorGames>()->openedFromTrace(), c.fromTrace);
        pressHome();
        expectSelector(c.mode, c.tab);
    }
}

// A scene file that lacks the pen, the colour buttons' holder and "Return": one line
// each, from the lookup, and the board still comes up with a working Home.
TEST_F(ColouringHomeTest, MissingSceneNodesAreLoggedOnceEachAndTheBoardStillComesUp) {
    const char* file = "res/DrawColorLayer.csb";
    ASSERT_NO_FATAL_FAILURE(restartWithRenamedNodes(file, {"Pen", "penNode", "Return"}));
    engine::ScopedLogCapture log;
    services().settings->setString("type_", "classification1");
    run(DrawColorGames::createScene("1"));
    frame();
    DrawColorGames* board = layer<DrawColorGames>();
    ASSERT_NE(board, nullptr);
    for (const char* name : {"Pen", "penNode", "Return"}) {
        EXPECT_EQ(log.count(std::string(file) + ": no node \"" + name + "\""), 1u) << name;
        std::size_t mentions = 0;
        for (const engine::LogLine& line : log.lines())
            if (line.message.find(std::string("\"") + name + "\"") != std::string::npos) ++mentions;
        EXPECT_EQ(mentions, 1u) << name << ": one lookup logs it, nothing else";
    }
    EXPECT_FALSE(board->outline().empty());
    pressHome();
    expectSelector("3", "1");
}

}  // namespace
