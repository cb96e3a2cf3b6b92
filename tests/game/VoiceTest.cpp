// The voice over the built resources, screen by screen: which lines each screen says and
// in which order, read from the state file's audio section as a headless run writes it;
// one line at a time, the music ducked meanwhile, the sound switch and the voice's own
// setting, the praise in turn, and the device language's folder.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/boards/DrawColorGames.h"
#include "game/boards/DrawGames.h"
#include "game/boards/ScreenshotShows.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/PresentationModeGame.h"
#include "game/menus/PlayGameLayer.h"
#include "game/menus/PresentationModeAndFollowDrawing.h"
#include "game/menus/SwitchDemoGames.h"
#include "game/voice/Speaker.h"
#include "platform/headless/StateFile.h"
#include "support/GameScreenFixture.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// said() folds each "praise.N" key into this one value, so the expected lists hold whichever
// praise line comes up.
constexpr const char* kPraise = "praise.*";  // any praise line

class VoiceTest : public dltest::GameScreenFixture {
protected:
    // The state file's audio section, as the headless runner writes it.
    rapidjson::Document audioState() {
        // Each call parses a fresh snapshot. Parse copies the strings into the document, so the
        // temporary JSON text may go away at once.
        rapidjson::Document d;
        d.Parse(stateJson().c_str());
        return d;
    }
    // The keys of the lines said so far, from the state file ("voice/en/watch.mp3": "watch").
    std::vector<std::string> said() {
        std::vector<std::string> keys;
        // The document needs a name of its own: the loop reads lines that live inside it.
        rapidjson::Document d = audioState();
        for (const auto& line : d["audio"]["voice"].GetArray()) {
            std::string path = line["path"].GetString();
            // rfind with position 0 matches only at the start, so this is a prefix test. It is an
            // EXPECT because ASSERT cannot return out of a function that gives a value.
            EXPECT_EQ(path.rfind("voice/en/", 0), 0u) << path;
            path = path.substr(std::string("voice/en/").size());
            // Cuts the four characters of ".mp3": "praise.2.mp3" becomes "praise.2", which the
            // next line turns into kPraise.
            path = path.substr(0, path.size() - 4);
            keys.push_back(path.rfind("praise.", 0) == 0 ? std::string(kPraise) : path);
        }
        return keys;
    }

    void open(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        // The first screen of an app run is started with run(); a later one replaces it, so a test
        // can open several screens in a row.
        if (running()) stage().replaceScene(scene);
        else run(scene);
        frame();
    }
    void openSelector(const std::string& mode) { open(SwitchDemoGames::createScene(mode)); }
    void openLesson() {
        // The screen is given only the picture's number, so the group comes from this setting;
        // together they make keys such as "name.classification1.1".
        services().settings->setString("type_", "classification1");
        open(PresentationModeAndFollowDrawing::createScene("1"));
    }
    // Picture k (from 0) of the selector's shown list.
    void pickPicture(int k) {
        // k counts from 0 while the keys count from 1: pickPicture(1) leads to
        // "name.classification1.2".
        auto* selector = layer<SwitchDemoGames>();
        ASSERT_NE(selector, nullptr);
        engine::Node* n = selector->currentList()->getChildByName("Panel")->getChildByName("buttonVector")->children().at(
            static_cast<std::size_t>(k));
        // Half the content size is the button's centre in its own space; the conversion gives the
        // point on the stage that tap() needs.
        tap(n->convertToWorldSpace({n->contentSize().width / 2, n->contentSize().height / 2}));
    }
    // Looks among the lesson's direct children by type. Null means that another screen is running
    // or that the lesson shows no trace now.
    FollowDrawing* trace() {
        auto* lesson = layer<PresentationModeAndFollowDrawing>();
        if (!lesson) return nullptr;
        for (engine::Node* child : lesson->children())
            if (auto* t = dynamic_cast<FollowDrawing*>(child)) return t;
        return nullptr;
    }
    // Same search as trace(), for the demonstration; callers ask again each time instead of
    // keeping a pointer across frames.
    PresentationModeGame* demo() {
        auto* lesson = layer<PresentationModeAndFollowDrawing>();
        if (!lesson) return nullptr;
        for (engine::Node* child : lesson->children())
            if (auto* d = dynamic_cast<PresentationModeGame*>(child)) return d;
        return nullptr;
    }
    // Every group of the shown trace, finger down along its checkpoints.
    void traceAll() {
        FollowDrawing* t = trace();
        ASSERT_NE(t, nullptr);
        // The points are gathered before the first touch, because finishing the trace opens the
        // colouring board and the checkpoint nodes may be gone by then.
        std::vector<std::vector<Vec2>> groups;
        for (engine::Node* group : t->tools()->children()) {
            groups.emplace_back();
            for (engine::Node* c : group->children()) groups.back().push_back(c->convertToWorldSpace({0, 0}));
        }
        for (const std::vector<Vec2>& g : groups) {
            // Needs at least one checkpoint in the group. The finger goes down on the first, so
            // the moves start at index 1, and it lifts on the last.
            down(g.front());
            for (std::size_t i = 1; i < g.size(); ++i) move(g[i]);
            up(g.back());
        }
    }
    void savePictureFile(int k) {
        engine::Image image(1136, 640);
        std::string error;
        // The setting is written only after the file is: a failed write returns here, so
        // "saveDraw" does not name a picture that is missing.
        ASSERT_TRUE(engine::writePngFile((data_ / (std::to_string(k) + ".png")).string(), image, &error)) << error;
        services().settings->setInteger("saveDraw", k);
    }
};

// One row of the table: act opens and drives the screen, lines is the complete list of keys
// expected afterwards.
struct ScreenCase {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> lines;
};

TEST_F(VoiceTest, EachScreenSaysItsLinesInOrder) {
    // The actions only capture the fixture here; they run in the loop below, each after its own
    // reinstall().
    const ScreenCase cases[] = {
        {"the main menu is silent", [this] { open(PlayGameLayer::createScene()); }, {}},
        {"the exit dialog asks", [this] {
             open(PlayGameLayer::createScene());
             backKey();
         }, {"exit"}},
        {"the store button is silent (and so is the grown-ups' check)", [this] {
             open(PlayGameLayer::createScene());
             tapNode("MoreGame_Button");
         }, {}},
        {"a card picked for colouring: its name, then the board's prompt", [this] {
             openSelector("3");
             pickPicture(0);
         }, {"name.classification1.1", "colour.classification1.1"}},
        {"a card picked for the lesson: its name once, then Watch", [this] {
             openSelector("1");
             pickPicture(1);
         }, {"name.classification1.2", "watch"}},
        {"a card picked for tracing: its name, then the trace prompt", [this] {
             openSelector("2");
             pickPicture(0);
         }, {"name.classification1.1", "trace.classification1.1"}},
        {"the rating prompt stays silent; the lesson speaks when it opens", [this] {
             services().settings->setInteger("GameCount", 2);  // the prompt is due
             openSelector("1");
             pickPicture(0);
             advance(3.0f);
             // Three seconds on, only the picture's name has been said: the lesson waits behind
             // the prompt. Cancelling opens it, and it says the name again before Watch, so the
             // name is listed twice.
             EXPECT_EQ(said(), std::vector<std::string>{"name.classification1.1"});
             tapNode("cancel");
         }, {"name.classification1.1", "name.classification1.1", "watch"}},
        {"the tabs: the trace prompt, then Watch again", [this] {
             openLesson();
             // Lets the name and Watch finish. Tapping the tab at once would cut them off, as the
             // next case shows.
             advance(3.0f);
             tapNode("FollowDrawing");
             advance(3.0f);
             tapNode("PresentationMode");
         }, {"name.classification1.1", "watch", "trace.classification1.1", "watch"}},
        {"a tab cuts the name short and Watch is not said after it", [this] {
             openLesson();
             // No time passes before this tap, so the name is still playing and "watch" is still
             // waiting; the switch drops it.
             tapNode("FollowDrawing");
         }, {"name.classification1.1", "trace.classification1.1"}},
        {"a finished demonstration is praised", [this] {
             openLesson();
             // At most 60 * 90 = 5400 frames, so a demonstration that does not end fails the check
             // below instead of hanging the run.
             for (int i = 0; i < 60 * 90 && !demo()->isFinished(); ++i) frame();
             ASSERT_TRUE(demo()->isFinished());
         }, {"name.classification1.1", "watch", kPraise}},
        {"a finished trace is praised, then the colouring board speaks", [this] {
             openLesson();
             advance(3.0f);
             tapNode("FollowDrawing");
             advance(3.0f);
             traceAll();
             // A few frames for the change of screen that the finished trace sets off.
             frames(3);
             EXPECT_NE(layer<DrawColorGames>(), nullptr) << "the colouring board opened";
         }, {"name.classification1.1", "watch", "trace.classification1.1", kPraise, "colour.classification1.1"}},
        {"the free board", [this] { open(DrawGames::createScene()); }, {"free"}},
        {"the gallery without pictures", [this] { open(ScreenshotShows::createScene()); },
         {"gallery.empty"}},
        {"the gallery with a picture", [this] {
             savePictureFile(1);
             open(ScreenshotShows::createScene());
         }, {"gallery"}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new start for each row, so said() holds this row's lines alone.
        reinstall();
        c.act();
        advance(6.0f);  // every queued line has been said
        // Whole lists are compared, so an extra line or a changed order fails as well as a missing
        // one.
        EXPECT_EQ(said(), c.lines);
        EXPECT_FALSE(services().audio->isVoicePlaying());
    }
}

TEST_F(VoiceTest, ALineDucksTheMusicWhileItPlaysAtTheEffectsVolume) {
    open(PlayGameLayer::createScene());
    backKey();
    // Taken straight after the Back key, while "exit" is still playing; the later check needs a
    // new snapshot.
    rapidjson::Document during = audioState();
    EXPECT_TRUE(during["audio"]["musicDucked"].GetBool());
    EXPECT_EQ(during["audio"]["voice"][0]["volume"].GetDouble(), 1.0);
    EXPECT_EQ(during["audio"]["musicVolume"].GetDouble(), 1.0) << "the setting stays; the mixer plays half";
    // Longer than the line lasts, so the ducking must have ended.
    advance(3.0f);
    EXPECT_FALSE(audioState()["audio"]["musicDucked"].GetBool());
}

TEST_F(VoiceTest, TheSoundSwitchSilencesTheVoiceAndItsOwnSettingTurnsItOff) {
    // Sound off: the line is said at volume 0, like the effects.
    services().settings->setBool("soundsOn_Off", false);
    open(PlayGameLayer::createScene());
    backKey();
    // The line is still recorded with the sound off; only its volume shows the switch.
    ASSERT_EQ(said(), std::vector<std::string>{"exit"});
    EXPECT_EQ(audioState()["audio"]["voice"][0]["volume"].GetDouble(), 0.0);

    // Voice off (persisted): nothing is said, the music is never ducked.
    reinstall();
    EXPECT_TRUE(Speaker::isVoiceOn()) << "on by default";
    Speaker::setVoiceOn(false);
    restart();  // the setting outlives the app
    EXPECT_FALSE(Speaker::isVoiceOn());
    open(PlayGameLayer::createScene());
    backKey();
    // A second screen that would otherwise speak ("free"), so the silence is not just the exit
    // dialog's.
    open(DrawGames::createScene());
    EXPECT_TRUE(said().empty());
    EXPECT_FALSE(audioState()["audio"]["musicDucked"].GetBool());
}

TEST_F(VoiceTest, PraiseComesInTurnAndNeverTwiceInARow) {
    // Seven rounds go past the five lines and two into the next turn. The pause lets one line end
    // before the next is asked for.
    for (int i = 0; i < 7; ++i) {
        Speaker::praise();
        advance(2.0f);
    }
    std::vector<std::string> paths;
    // Reads the paths from the audio record, because said() would make the praise lines look
    // alike.
    for (const engine::PlayedEffect& line : services().audio->record().voice) paths.push_back(line.path);
    ASSERT_EQ(paths.size(), 7u);
    EXPECT_EQ(paths[0], "voice/en/praise.1.mp3");
    // Neighbours are compared across the wrap too, from index 4 to index 5.
    for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_NE(paths[i], paths[i - 1]);
    EXPECT_EQ(paths[5], paths[0]) << "five praise lines, then the first again";
    EXPECT_EQ(Speaker::textOf("praise.1"), "Well done!");
}

TEST_F(VoiceTest, TheDeviceLanguagesFolderWhenTheBuildHasItElseEnglish) {
    // A build with a German table beside the English one.
    const fs::path resources = copyOfResources();
    fs::create_directories(resources / "voice/de");
    // Tabs part the fields of a row, the key first and the text last. The temporary stream closes
    // at the end of the statement, so the file is complete before restart() reads it.
    std::ofstream(resources / "voice/de/lines.txt") << "exit\t1.2\tWillst du aufhoeren?\n";
    restart(resources);
    struct Case {
        const char* device;
        const char* language;
    };
    // Letter case and whatever follows "-" or "_" do not matter: "DE_de" gives "de". The code must
    // match whole, so "deu" is not German, and a language without a folder, an empty text or
    // "../x" gives English.
    const Case cases[] = {{"de", "de"}, {"de-AT", "de"}, {"DE_de", "de"}, {"fr", "en"}, {"", "en"},
                          {"en", "en"}, {"../x", "en"}, {"deu", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(Speaker::chooseLanguage(c.device, *services().files), c.language);
    }
    // German says its own line and English the lines it leaves out, praise included.
    EXPECT_EQ(Speaker::pathIn("de", "exit"), "voice/de/exit.mp3");
    // The German table holds only "exit", so each other line falls back to the English folder by
    // itself.
    EXPECT_EQ(Speaker::pathIn("de", "watch"), "voice/en/watch.mp3");
    EXPECT_EQ(Speaker::pathIn("de", "praise.1"), "voice/en/praise.1.mp3");
    EXPECT_EQ(Speaker::pathIn("en", "exit"), "voice/en/exit.mp3");
    // A key that no table knows gives an empty path, not the name of a file that does not exist.
    EXPECT_EQ(Speaker::pathIn("en", "nothing"), "");
}

}  // namespace
