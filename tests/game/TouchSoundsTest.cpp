// Every control's touch that does something plays its own short sound, at the effects
// volume: a table over the controls of every screen, each pressed once with sound on
// and once with sound off (effects volume 0, as the menu's switch sets it), read from
// the audio engine's record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/app/ScreenRoutes.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/kit/MoreScene.h"
#include "game/kit/MoreScene_Date.h"
#include "game/menus/CommentsLayer.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"
#include "lesson-format/Rewards.h"
#include "support/GameScreenFixture.h"

namespace fs = std::filesystem;
namespace R = lessonformat;
using engine::Vec2;

namespace {

// Public, so that the table's steps (lambdas taking the fixture) may call it.
class TouchSoundsTest : public dltest::GameScreenFixture {
public:
    using GameScreenFixture::advance;
    using GameScreenFixture::centreOf;
    using GameScreenFixture::down;
    using GameScreenFixture::find;
    using GameScreenFixture::up;
    using GameScreenFixture::backKey;
    using GameScreenFixture::layer;
    using GameScreenFixture::opened;
    using GameScreenFixture::running;
    using GameScreenFixture::tapNode;

    // The test calls installScreenRoutes() again after each reinstall().
    TouchSoundsTest() { game::installScreenRoutes(); }
    // The catalogue's shared instance is dropped here so that it doesn't outlive the test;
    // openCatalogue() also drops it before it starts.
    ~TouchSoundsTest() override { MoreScene_Date::purgeInstance(); }

    // Taps the node's anchor point in world coordinates, which is its middle only when the anchor
    // is centred. A null node is a fatal failure, but that leaves only this function; the table's
    // loop notices it through HasFatalFailure().
    void tapAt(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tap(node->convertToWorldSpace(node->anchorPointInPoints()));
    }
    // A child of `parent` by a path of names ("btn/3").
    engine::Node* at(engine::Node* parent, const std::vector<std::string>& path) {
        // Once a name is missing, parent stays null through the rest of the path. The check is an
        // EXPECT because an ASSERT can't be used in a function that returns a value; the null goes
        // on to the caller, where tapAt() makes it fatal.
        for (const std::string& name : path) parent = parent ? parent->getChildByName(name) : nullptr;
        EXPECT_NE(parent, nullptr);
        return parent;
    }
    engine::Node* root() { return running() && !running()->children().empty() ? running()->children()[0] : nullptr; }
    // The first child of the screen's layer: the scene file's root.
    engine::Node* sceneFile() {
        engine::Node* layer = root();
        return layer && !layer->children().empty() ? layer->children()[0] : nullptr;
    }

    void openSelector() {
        run(SwitchDemoGames::createScene("1"));
        frame();
    }
    // createScene() is given only the picture's name, so the category is put in the settings
    // before the scene is built.
    void openLesson() {
        services().settings->setString("type_", "classification1");
        run(PresentationModeAndFollowDrawing::createScene("1"));
        frame();
    }
    void openColouring() {
        services().settings->setString("type_", "classification1");
        run(DrawColorGames::createScene("1"));
        frame();
    }
    void openFreeBoard() {
        run(DrawGames::createScene());
        frame();
    }
    void openGalleryWithTwoPictures() { openGallery(2); }
    void openGalleryWithOnePicture() { openGallery(1); }
    // On the second of two pages, where "previous" shows (it hides on the first).
    void openGalleryOnItsSecondPage() {
        // The tap on "next" plays a sound of its own, but the test starts counting after the
        // opener has returned. The second's wait gives the page time to change.
        openGallery(2);
        tapNode("next");
        advance(1.0f);
    }
    void openGalleryDeleteQuestion() {
        openGallery(1);
        tapNode("delete");
        advance(0.6f);
    }
    // Puts the files and their count in place before the scene is created: openGallery(2) leaves
    // 1.png and 2.png in the data folder and sets saveDraw to 2. Without overwrite_existing the
    // copy would throw on a file that is already there.
    void openGallery(int pictures) {
        for (int n = 1; n <= pictures; ++n)
            fs::copy_file(fs::path(DL_RESOURCE_ROOT) / "res/Img/Lesson/demo_bg.png", data_ / (std::to_string(n) + ".png"),
                          fs::copy_options::overwrite_existing);
        services().settings->setInteger("saveDraw", pictures);
        run(ScreenshotShows::createScene());
        frame();
    }
    void openMenu() {
        run(PlayGameLayer::createScene());
        frame();
    }
    void openRatingPrompt() {
        openMenu();
        // Asserted so that a prompt that isn't shown stops the row here, not later at a button
        // that can't be found.
        ASSERT_TRUE(CommentsLayer::IsShowComment(1, [] {}));
        frame();
    }
    void openParentalGate() {
        openMenu();
        ParentalGate::guard([] {});
        frame();
        ASSERT_NE(find("ParentalGate"), nullptr);
    }
    void openCatalogue() {
        MoreScene_Date::purgeInstance();
        // An empty scene runs first and the catalogue is pushed over it, so the stack still holds
        // a scene below when the close button is pressed.
        run(engine::Scene::create());
        frame();
        stage().pushScene(MoreScene::create());
        frame();
    }
};

// One row of the table. Sounds made in open don't count; press must cause exactly one, with the
// path in sound. Anything a control needs beforehand, such as an opened panel or dialog, therefore
// belongs in open.
struct Control {
    const char* name;
    std::function<void(TouchSoundsTest&)> open;
    std::function<void(TouchSoundsTest&)> press;
    const char* sound;
};

}  // namespace

TEST_F(TouchSoundsTest, EveryControlPlaysItsSoundAtTheEffectsVolume) {
    using T = TouchSoundsTest;
    // Builds the press step for a control that can be found by its node name alone. The pointer is
    // captured by value, which is enough for string literals.
    auto node = [](const char* name) { return [name](T& t) { t.tapNode(name); }; };
    std::vector<Control> controls = {
        {"selector tab", &T::openSelector, [](T& t) { t.tapAt(t.at(t.sceneFile(), {"btn", "3"})); }, R::kTapSound},
        {"selector pick", &T::openSelector,
         [](T& t) {
             auto* items = t.at(t.sceneFile(), {"1", "Panel", "buttonVector"});
             ASSERT_NE(items, nullptr);
             t.tapAt(items->children().front());
         },
         R::kPickSound},
        {"selector home", &T::openSelector, node("Home"), R::kTapSound},
        {"lesson trace tab", &T::openLesson, node("FollowDrawing"), R::kTapSound},
        {"lesson demonstration tab", &T::openLesson, node("PresentationMode"), R::kTapSound},
        {"colouring colour", &T::openColouring, [](T& t) { t.tapAt(t.at(t.sceneFile(), {"penNode", "5"})); },
         R::kPickSound},
        {"colouring undo", &T::openColouring, node("Return"), R::kUndoSound},
        {"colouring clear", &T::openColouring, node("remove"), R::kClearSound},
        {"free board colour", &T::openFreeBoard, [](T& t) { t.tapAt(t.at(t.sceneFile(), {"penNode", "12"})); },
         R::kPickSound},
        {"free board undo", &T::openFreeBoard, node("Return"), R::kUndoSound},
        {"free board clear", &T::openFreeBoard, node("remove"), R::kClearSound},
        {"free board pen-size button", &T::openFreeBoard, node("penSize"), R::kTapSound},
        {"free board pen size",
         [](T& t) {
             t.openFreeBoard();
             auto* board = t.layer<DrawGames>();
             ASSERT_NE(board, nullptr);
             // The panel may already be open, and then the size button is left alone. Otherwise
             // the wait runs 0.1 s past the panel's move, so that the size is tapped at its
             // resting place. This tap's sound falls before the count.
             if (!board->isPanelOpen()) {
                 t.tapAt(board->sizeButton());
                 t.advance(DrawGames::kPanelMoveTime + 0.1f);
             }
             ASSERT_TRUE(board->isPanelOpen());
         },
         [](T& t) {
             auto* board = t.layer<DrawGames>();
             t.tapAt(board->panel()->getChildByName("5"));
             // The size button's tag holds the pen size it sets, so this shows that the tap
             // reached the button and took effect.
             EXPECT_FLOAT_EQ(board->penSize(), static_cast<float>(board->panel()->getChildByName("5")->tag()));
         },
         R::kTapSound},
        {"gallery next", &T::openGalleryWithTwoPictures, node("next"), R::kTapSound},
        {"gallery previous", &T::openGalleryOnItsSecondPage, node("previous"), R::kTapSound},
        {"gallery delete", &T::openGalleryWithOnePicture, node("delete"), R::kTapSound},
        {"gallery delete question tick", &T::openGalleryDeleteQuestion, node("Yes"), R::kClearSound},
        {"gallery delete question cross", &T::openGalleryDeleteQuestion, node("No"), R::kNoSound},
        {"exit dialog no",
         [](T& t) {
             t.openMenu();
             t.backKey();
         },
         node("No"), R::kNoSound},
        {"exit dialog yes",
         [](T& t) {
             t.openMenu();
             // The back key on the menu brings up the dialog whose buttons are pressed, so it
             // belongs to opening.
             t.backKey();
         },
         node("Yes"), R::kYesSound},
        {"rating cancel", &T::openRatingPrompt, node("cancel"), R::kNoSound},
        {"rating rate", &T::openRatingPrompt, node("rate"), R::kYesSound},
        {"catalogue category", &T::openCatalogue,
         [](T& t) { t.tapAt(dynamic_cast<engine::Button*>(t.at(t.root(), {"YoungChildrenLearn"}))); }, R::kTapSound},
        {"catalogue arrow", &T::openCatalogue, node("nextPage"), R::kTapSound},
        {"catalogue entry", &T::openCatalogue,
         [](T& t) {
             auto* screen = dynamic_cast<MoreScene*>(t.running());
             ASSERT_NE(screen, nullptr);
             engine::Node* button = nullptr;
             // Walks the current view depth first and keeps the first visible Button named "0";
             // later matches don't replace it. It is a std::function because the lambda calls
             // itself. If nothing matches, button stays null and tapAt() fails.
             std::function<void(engine::Node*)> firstDownload = [&](engine::Node* n) {
                 if (!button && n->name() == "0" && dynamic_cast<engine::Button*>(n) && n->isVisible()) button = n;
                 for (engine::Node* c : n->children()) firstDownload(c);
             };
             firstDownload(screen->currentView());
             t.tapAt(button);
             EXPECT_EQ(t.opened().size(), 1u);
         },
         R::kPickSound},
        {"catalogue close", &T::openCatalogue, node("Return"), R::kNoSound},
    };
    // These rows are added only where the build has the gate, since their opener asserts that it
    // appears.
    if (ParentalGate::inThisBuild()) {
        controls.push_back({"parental gate cancel", &T::openParentalGate, node("cancel"), R::kNoSound});
        controls.push_back({"parental gate held to its end", &T::openParentalGate,
                            [](T& t) {
                                const Vec2 at = t.centreOf("hold");
                                t.down(at);
                                // Held 0.1 s beyond the required time, so that the hold has surely
                                // ended before the finger lifts.
                                t.advance(ParentalGate::kHoldSeconds + 0.1f);
                                t.up(at);
                                EXPECT_EQ(t.find("ParentalGate"), nullptr) << "passed";
                            },
                            R::kYesSound});
    }
    for (const Control& c : controls) {
        for (const bool soundOn : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (soundOn ? ", sound on" : ", sound off"));
            // Each pass starts afresh, so a deleted picture or a closed screen from one press
            // doesn't reach the next.
            reinstall();
            game::installScreenRoutes();
            c.open(*this);
            // A failed ASSERT in an opener returns only from that opener. Without this check the
            // press would run on a screen that isn't there; the return also ends the remaining
            // rows.
            if (HasFatalFailure()) return;
            // Set after opening and just before the press, so that the volume under test is in
            // force for the sound that is counted.
            services().audio->setEffectsVolume(soundOn ? 1.0f : 0.0f);
            // The record also holds what opening played. If it has 2 entries here, only those from
            // index 2 on belong to the press.
            const std::size_t before = services().audio->record().effects.size();
            c.press(*this);
            if (HasFatalFailure()) return;
            const auto& effects = services().audio->record().effects;
            std::vector<std::string> played;
            for (std::size_t i = before; i < effects.size(); ++i) played.push_back(effects[i].path);
            // Holds with sound off too: the effect is still recorded, at volume 0, so switching
            // sound off changes the volume and not the number of plays. Being fatal, it also
            // ensures that played[0] exists and that effects.back() is this press's sound.
            ASSERT_EQ(played.size(), 1u) << "one sound per press";
            EXPECT_EQ(played[0], c.sound);
            EXPECT_FLOAT_EQ(effects.back().volume, soundOn ? 1.0f : 0.0f);
            EXPECT_FALSE(effects.back().loop);
        }
    }
}
