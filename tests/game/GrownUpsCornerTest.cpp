// The grown-ups' corner over the built resources: the menu's gear through the gate, each
// switch's effect, its persistence and its damaged values, the buttons' words and their
// layout, the master sound switch, the question before the lessons start again, and the
// ways back.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/lessons/FollowDrawing.h"
#include "game/lessons/TraceCoach.h"
#include "game/menus/GrownUpsCorner.h"
#include "game/menus/ParentalGate.h"
#include "game/menus/PlayGameLayer.h"
#include "game/settings/CornerSettings.h"
#include "game/voice/Speaker.h"
#include "lesson-format/VoiceLines.h"
#include "support/GameScreenFixture.h"

namespace {

// A null frame, or one without a texture, gives an empty string, so a missing picture shows up as
// a failed comparison in the test and not as a crash.
std::string pictureOf(engine::SpriteFrame* frame) {
    return frame && frame->texture() ? frame->texture()->key() : std::string();
}
// The size check comes first because the subtraction is unsigned: a 5-character string against a
// 6-character tail would wrap to a huge position, and compare would throw. With only the tail
// compared, a folder in front of the picture's name makes no difference.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The helpers are public because the case table's lambdas reach them through a GrownUpsCornerTest
// reference. Each test body is a class derived from this one, and C++ would not let it use
// protected members through a reference to the base.
class GrownUpsCornerTest : public dltest::GameScreenFixture {
public:
    // For the effect columns of the case table.
    using GameScreenFixture::services;
    // Runs the scene, or replaces the running one with it.
    void show(engine::Scene* scene) {
        // The first scene of an app start goes through run; after that the running scene is
        // replaced. This lets a test call show repeatedly, and again after restart or reinstall,
        // without knowing whether a scene is there.
        if (running()) stage().replaceScene(scene);
        else run(scene);
        frame();
    }
    // Gives null when no corner layer is found after the two frames, so the tests assert on the
    // result before they tap anything.
    GrownUpsCorner* openCorner() {
        show(GrownUpsCorner::createScene());
        frame();
        return layer<GrownUpsCorner>();
    }
    // The guide's opacity of picture 1 of category 1 after `finishes` finished traces.
    std::uint8_t guideAfter(int finishes) {
        // createScene is given only the picture's name, so the category has to be in "type_"
        // before the call. The finished count is stored before the coach is attached, so that the
        // coach finds it there.
        services().settings->setString("type_", "classification1");
        services().settings->setInteger(TraceCoach::finishedCountKey("classification1", "1"), finishes);
        FollowDrawing* trace = FollowDrawing::createScene("1");
        EXPECT_NE(trace, nullptr);
        // The helper returns a value, so it cannot use ASSERT, which needs a void function. EXPECT
        // has already marked the test as failed; the early return only keeps the null pointer from
        // being used.
        if (!trace) return 0;
        TraceCoach::attachTo(trace);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(trace);
        show(scene);
        return trace->guide()->getChildByName("1")->opacity();
    }
    // Half the width of the mask that the wide-tracing row expects: a radius of 20 reads as "mask
    // 40" and one of 30 as "mask 60". Without a trace the result is -1, which becomes "mask -2"
    // and matches neither.
    float traceFinger() {
        services().settings->setString("type_", "classification1");
        // This trace is never added to a scene, so the RefPtr is what keeps it alive while its
        // radius is read, and it lets go of it on return.
        engine::RefPtr<FollowDrawing> trace(FollowDrawing::createScene("1"));
        return trace ? trace->fingerRadius() : -1.0f;
    }
    // Compares the length of the audio record before and after one request to speak. Lines spoken
    // earlier in the test therefore do not count, only whether this request added one.
    bool voiceSays() {
        const std::size_t before = services().audio->record().voice.size();
        Speaker::say(lessonformat::kVoiceExit);
        return services().audio->record().voice.size() > before;
    }
    // A switch's settings key is also its node's name, so one string finds the button, taps it and
    // reads the stored value.
    engine::Button* switchOf(const char* key) { return findAs<engine::Button>(key); }
    // The "On"/"Off" beside a switch's words.
    std::string stateOf(const char* key) {
        // The fallback text can equal neither "On" nor "Off", so a missing label fails the
        // comparison with a readable message.
        auto* state = findAs<engine::Label>(GrownUpsCorner::stateName(key));
        return state ? state->string() : "(no state label)";
    }
};

}  // namespace

// Each switch: its effect on a fresh install, after one tap, and after a restart of the app.
TEST_F(GrownUpsCornerTest, EachSwitchChangesItsOwnEffectAndKeepsItAfterARestart) {
    struct Case {
        const char* key;
        bool byDefault;
        // Every effect is turned into text, so that volumes, opacity, mask width and plain flags
        // can all go through the same EXPECT_EQ. It is a function because it is asked again after
        // each tap and after the restart.
        std::function<std::string(GrownUpsCornerTest&)> effect;
        std::string before, after;
    };
    // All three volumes are read for each of the two rows that use this, so a music switch that
    // also changed the effects or the voice would be noticed. The cast drops fractions: the rows
    // expect exactly 0 or 1.
    auto volumes = [](GrownUpsCornerTest& t) {
        const engine::AudioEngine& a = *t.services().audio;
        return "music " + std::to_string(static_cast<int>(a.musicVolume())) + " effects " +
               std::to_string(static_cast<int>(a.effectsVolume())) + " voice " +
               std::to_string(static_cast<int>(a.voiceVolume()));
    };
    // "before" belongs to the switch's default and "after" to its opposite, whichever of the two
    // is on. The fading row uses five finished traces: the guide is then gone (0), and with fading
    // turned off it is fully visible (255).
    const Case cases[] = {
        {corner::kMusicKey, true, volumes, "music 1 effects 1 voice 1", "music 0 effects 1 voice 1"},
        {corner::kEffectsKey, true, volumes, "music 1 effects 1 voice 1", "music 1 effects 0 voice 1"},
        {corner::kVoiceKey, true, [](GrownUpsCornerTest& t) { return std::string(t.voiceSays() ? "says" : "silent"); },
         "says", "silent"},
        {corner::kFadingKey, true,
         [](GrownUpsCornerTest& t) { return "guide " + std::to_string(t.guideAfter(5)); }, "guide 0", "guide 255"},
        {corner::kWideTraceKey, false,
         [](GrownUpsCornerTest& t) { return "mask " + std::to_string(static_cast<int>(2 * t.traceFinger())); },
         "mask 40", "mask 60"},
        {corner::kLeftHandedKey, false,
         [](GrownUpsCornerTest&) { return std::string(corner::leftHanded() ? "left" : "right"); }, "right", "left"},
        {corner::kKioskKey, false,
         [](GrownUpsCornerTest&) { return std::string(corner::isOn(corner::kKioskKey) ? "locked" : "free"); }, "free",
         "locked"},
    };
    ASSERT_EQ(std::size(cases), corner::choices().size()) << "every choice has its row";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each row starts from a fresh install, so a switch turned by the row before cannot colour
        // this one's result.
        reinstall();
        corner::applyVolumes();
        // Reading an effect can change the screen: the fading row shows a trace scene of its own.
        // The corner is therefore opened after the effect is read, not before.
        EXPECT_EQ(c.effect(*this), c.before);
        ASSERT_NE(openCorner(), nullptr);
        ASSERT_NE(switchOf(c.key), nullptr);
        EXPECT_TRUE(endsWith(pictureOf(switchOf(c.key)->normalPicture()),
                             GrownUpsCorner::picturePrefix(c.key, c.byDefault) + "_r.png"));
        EXPECT_EQ(stateOf(c.key), c.byDefault ? "On" : "Off");
        tapNode(c.key);
        // The default is passed as the fallback, so a tap that stored nothing would read back as
        // the default and fail here.
        EXPECT_EQ(services().settings->getBool(c.key, c.byDefault), !c.byDefault);
        EXPECT_TRUE(endsWith(pictureOf(switchOf(c.key)->normalPicture()),
                             GrownUpsCorner::picturePrefix(c.key, !c.byDefault) + "_r.png"));
        EXPECT_EQ(stateOf(c.key), c.byDefault ? "Off" : "On") << "the word follows the switch";
        EXPECT_EQ(c.effect(*this), c.after);
        restart();
        corner::applyVolumes();  // as the start-up does
        EXPECT_EQ(c.effect(*this), c.after) << "after a restart";
        ASSERT_NE(openCorner(), nullptr);
        // The value has survived the restart turned, so this tap returns it to the default and the
        // later tap on the state word turns it once more. For the music switch the order is:
        // button off, words on, state word off.
        tapNode(GrownUpsCorner::captionName(c.key));
        EXPECT_EQ(c.effect(*this), c.before) << "a tap on its words turns it back";
        ASSERT_NE(openCorner(), nullptr);  // some effects are seen on another screen
        tapNode(GrownUpsCorner::stateName(c.key));
        EXPECT_EQ(stateOf(c.key), c.byDefault ? "Off" : "On");
        EXPECT_EQ(c.effect(*this), c.after) << "and one on its On or Off";
    }
}

// Every button has its words under it in the labels' font; in either hand, as set and with
// every switch turned, no words or buttons lie over one another or off the canvas, and a
// switch's words stay in place when it turns.
TEST_F(GrownUpsCornerTest, EveryButtonHasItsWordsAndNothingOverlapsInEitherHand) {
    const std::pair<const char*, const char*> words[] = {
        {corner::kMusicKey, "Music"},           {corner::kEffectsKey, "Sound effects"},
        {corner::kVoiceKey, "Spoken help"},     {corner::kFadingKey, "Fading guide"},
        {corner::kWideTraceKey, "Wide tracing"}, {corner::kLeftHandedKey, "Left-handed"},
        {corner::kKioskKey, "Lock the app"},    {"restart", "Start again"},
    };
    ASSERT_EQ(std::size(words), corner::choices().size() + 1) << "every button has its row";
    // A bounding box is in its parent's coordinates, and these nodes may have different parents,
    // so boxes can be compared only after conversion. Both corners are converted, so that a scaled
    // parent changes the size as well as the place.
    auto worldBox = [](engine::Node* node) {
        const engine::Rect local = node->boundingBox();
        const engine::Vec2 a = node->parent()->convertToWorldSpace(local.origin);
        const engine::Vec2 b = node->parent()->convertToWorldSpace({local.maxX(), local.maxY()});
        return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left-handed" : "right-handed");
        reinstall();
        // Set before the corner is opened, so that the screen is built for this hand.
        services().settings->setBool(corner::kLeftHandedKey, left);
        ASSERT_NE(openCorner(), nullptr);
        std::map<std::string, engine::Rect> asSet;
        for (bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "every switch turned" : "as set");
            // The second pass taps the switches in the corner that is already open. It is not
            // opened again, so the checks see what the turning itself does to the layout.
            if (turned)
                for (const corner::Choice& choice : corner::choices()) tapNode(choice.key);
            std::map<std::string, engine::Rect> boxes;
            for (const char* name : {"Home", "title"}) {
                ASSERT_NE(find(name), nullptr) << name;
                boxes[name] = worldBox(find(name));
            }
            for (const auto& [button, text] : words) {
                const std::string caption = GrownUpsCorner::captionName(button);
                auto* label = findAs<engine::Label>(caption);
                ASSERT_NE(label, nullptr) << caption;
                EXPECT_EQ(label->string(), text);
                EXPECT_EQ(label->fontFile(), engine::Label::kDefaultFont) << "the labels' rounded font";
                EXPECT_GE(label->fontSize(), 22.0f) << text;
                boxes[button] = worldBox(find(button));
                boxes[caption] = worldBox(label);
                // The y axis points up, so "under" means that the words' top edge is lower than
                // the button's bottom edge.
                EXPECT_LT(boxes[caption].maxY(), boxes[button].minY()) << text << " under its button";
            }
            for (const corner::Choice& choice : corner::choices()) {
                // The comparison with "turned" flips the starting value in the second pass. In the
                // left-handed run the left-handed switch starts on, and true != true gives false,
                // so it must then read "Off". The std::string makes the key comparison one of
                // text, not of pointers.
                const bool on = (choice.key == std::string(corner::kLeftHandedKey) ? left : choice.byDefault) != turned;
                EXPECT_EQ(corner::isOn(choice.key), on) << choice.key;
                EXPECT_EQ(stateOf(choice.key), on ? "On" : "Off") << choice.key;
                const std::string state = GrownUpsCorner::stateName(choice.key);
                boxes[state] = worldBox(find(state));
            }
            // Starting the inner loop at the next entry takes each pair once and never compares a
            // box with itself.
            for (auto a = boxes.begin(); a != boxes.end(); ++a) {
                EXPECT_GE(a->second.minX(), 0.0f) << a->first;
                EXPECT_LE(a->second.maxX(), 1136.0f) << a->first;
                EXPECT_GE(a->second.minY(), 0.0f) << a->first;
                EXPECT_LE(a->second.maxY(), 640.0f) << a->first;
                for (auto b = std::next(a); b != boxes.end(); ++b)
                    EXPECT_FALSE(a->second.intersects(b->second)) << a->first << " over " << b->first;
            }
            // The first pass fills asSet and then compares with itself; the check on the words'
            // place has its meaning in the second pass. One of the taps in between turns the
            // left-handed switch, and even that must not move the words on the open screen.
            if (!turned) asSet = boxes;
            for (const auto& [button, text] : words) {
                const std::string caption = GrownUpsCorner::captionName(button);
                EXPECT_EQ(boxes[caption].origin.x, asSet[caption].origin.x) << text << " stays in place";
            }
        }
    }
}

TEST_F(GrownUpsCornerTest, AbsentOrDamagedValuesReadAsTheDefaults) {
    for (const corner::Choice& choice : corner::choices()) {
        SCOPED_TRACE(choice.key);
        reinstall();
        EXPECT_EQ(corner::isOn(choice.key), choice.byDefault) << "absent";
        services().settings->setString(choice.key, "yes");
        EXPECT_EQ(corner::isOn(choice.key), choice.byDefault) << "text";
        // A stored 1 must not be taken for "on". This shows in the switches that are off by
        // default, where reading the number as a flag would give the wrong answer.
        services().settings->setInteger(choice.key, 1);
        EXPECT_EQ(corner::isOn(choice.key), choice.byDefault) << "a number";
        ASSERT_NE(openCorner(), nullptr);
        EXPECT_TRUE(endsWith(pictureOf(switchOf(choice.key)->normalPicture()),
                             GrownUpsCorner::picturePrefix(choice.key, choice.byDefault) + "_r.png"));
        // The number is still stored when the corner opens, so the switch shows its default and
        // the tap goes to the opposite of that. A music switch shown on becomes a stored false.
        tapNode(choice.key);
        EXPECT_EQ(corner::isOn(choice.key), !choice.byDefault) << "the tap mends the value";
    }
    EXPECT_EQ(corner::isOn(nullptr, corner::kMusicKey), true) << "no store at all";
}

TEST_F(GrownUpsCornerTest, TheMenuSwitchStaysTheMasterSwitch) {
    struct Case {
        bool master, music, effects;
        float musicVolume, effectsVolume, voiceVolume;
    };
    // The voice has no column among the switches because its own stays at its default, on. In the
    // last two rows it still falls to 0, since the master switch silences all three whatever the
    // others say.
    const Case cases[] = {{true, true, true, 1, 1, 1},  {true, false, true, 0, 1, 1}, {true, true, false, 1, 0, 1},
                          {false, true, true, 0, 0, 0}, {false, false, false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.master << c.music << c.effects);
        reinstall();
        services().settings->setBool(corner::kSoundKey, c.master);
        services().settings->setBool(corner::kMusicKey, c.music);
        services().settings->setBool(corner::kEffectsKey, c.effects);
        // The settings were written straight into the store and nothing here calls applyVolumes,
        // so it is the showing of the menu that must bring the engine's volumes into line.
        show(PlayGameLayer::createScene());
        EXPECT_FLOAT_EQ(services().audio->musicVolume(), c.musicVolume);
        EXPECT_FLOAT_EQ(services().audio->effectsVolume(), c.effectsVolume);
        EXPECT_FLOAT_EQ(services().audio->voiceVolume(), c.voiceVolume);
    }
}

TEST_F(GrownUpsCornerTest, StartingTheLessonsAgainAsksFirstAndRemovesOnlyTheTraceCounts) {
    engine::Settings& settings = *services().settings;
    // Three trace counts from different categories, one of them holding text where a number
    // belongs, must all go. The drawing count and the music switch are there to show that other
    // settings are kept.
    settings.setInteger("traced_classification1_1", 3);
    settings.setInteger("traced_classification4_7", 9);
    settings.setString("traced_classification2_2", "damaged");
    settings.setInteger("saveDraw", 4);
    settings.setBool(corner::kMusicKey, false);
    ASSERT_NE(openCorner(), nullptr);
    // The corner is opened once, before the loop. The second pass works only if the first left the
    // same screen usable after its question was closed.
    for (bool viaBack : {false, true}) {
        SCOPED_TRACE(viaBack ? "Back" : "No");
        tapNode("restart");
        ASSERT_NE(layer<GrownUpsCorner>()->question(), nullptr);
        tapNode("musicOn_Off");  // under the question: it takes the touch
        tapNode(GrownUpsCorner::captionName("musicOn_Off"));
        EXPECT_FALSE(settings.getBool(corner::kMusicKey, true));
        // While the question is up, Back answers it like "No"; without a question the same key
        // leaves for the main menu, as HomeAndBackLeadToTheMainMenu checks.
        if (viaBack) backKey(); else tapNode("No");
        EXPECT_EQ(layer<GrownUpsCorner>()->question(), nullptr);
        EXPECT_EQ(settings.getInteger("traced_classification1_1"), 3);
        EXPECT_NE(layer<GrownUpsCorner>(), nullptr) << "Back closed the question only";
    }
    tapNode(GrownUpsCorner::captionName("restart"));  // its words ask too
    tapNode("Yes");
    EXPECT_EQ(layer<GrownUpsCorner>()->question(), nullptr);
    // Asks whether the key exists, not what it reads as, so the damaged text entry is held to the
    // same rule as the numbers.
    for (const char* key : {"traced_classification1_1", "traced_classification4_7", "traced_classification2_2"})
        EXPECT_FALSE(settings.has(key)) << key;
    EXPECT_EQ(settings.getInteger("saveDraw"), 4);
    EXPECT_FALSE(settings.getBool(corner::kMusicKey, true));
    restart();
    // The store is fetched again through services(), because the reference taken at the top
    // belongs to the time before the restart.
    EXPECT_FALSE(services().settings->has("traced_classification1_1")) << "gone from the file too";
}

TEST_F(GrownUpsCornerTest, HomeAndBackLeadToTheMainMenu) {
    for (bool viaBack : {false, true}) {
        SCOPED_TRACE(viaBack ? "Back" : "Home");
        ASSERT_NE(openCorner(), nullptr);
        if (viaBack) backKey(); else tapNode("Home");
        frame();
        EXPECT_NE(layer<PlayGameLayer>(), nullptr);
    }
}

TEST_F(GrownUpsCornerTest, TheMenuGearIsSmallQuietAndOpensTheCornerOnlyThroughTheGate) {
    run(PlayGameLayer::createScene());
    frame();
    auto* gear = findAs<engine::Button>(PlayGameLayer::kCornerButton);
    ASSERT_NE(gear, nullptr);
    // These boxes are compared without conversion, so the gear and the big buttons have to share
    // one coordinate space. At least 60 by 60 is asked for, and 20 points of room to each edge: on
    // a canvas 1136 wide, nothing beyond x = 1116.
    const engine::Rect box = gear->boundingBox();
    EXPECT_GE(box.size.width, 60.0f);
    EXPECT_GE(box.size.height, 60.0f);
    EXPECT_GE(box.minX(), 20.0f);
    EXPECT_LE(box.maxX(), 1136.0f - 20.0f);
    EXPECT_GE(box.minY(), 20.0f);
    EXPECT_LE(box.maxY(), 640.0f - 20.0f);
    for (const char* big : {"1", "2", "3", "4", "OpenSavePng", "MoreGame_Button", "soundsOn_Off"}) {
        engine::Node* other = find(big);
        ASSERT_NE(other, nullptr) << big;
        EXPECT_FALSE(box.intersects(other->boundingBox())) << big;
        EXPECT_LT(box.size.width, other->boundingBox().size.width) << "smaller than " << big;
    }
    tapNode(PlayGameLayer::kCornerButton);
    // The check is there in every build, the one-tap form too.
    ASSERT_NE(layer<ParentalGate>(), nullptr);
    tapNode("cancel");
    frame();
    EXPECT_NE(layer<PlayGameLayer>(), nullptr) << "cancelled: the menu stays";
    EXPECT_EQ(layer<GrownUpsCorner>(), nullptr);
    tapNode(PlayGameLayer::kCornerButton);
    // The point is taken once, while the gate is open, and used again for the second hold: the
    // gate must come up with its button in the same place.
    const engine::Vec2 at = centreOf("hold");
    down(at);
    // At 60 frames a second this releases two frames before the hold is complete. The gate is then
    // still open, which is why it is cancelled before the gear is tapped again.
    frames(static_cast<int>(ParentalGate::kHoldSeconds * 60.0f) - 2);
    up(at);
    EXPECT_EQ(layer<GrownUpsCorner>(), nullptr) << "a hold a little short opens nothing";
    tapNode("cancel");
    tapNode(PlayGameLayer::kCornerButton);
    down(at);
    frames(static_cast<int>(ParentalGate::kHoldSeconds * 60.0f));
    up(at);
    frame();
    EXPECT_NE(layer<GrownUpsCorner>(), nullptr);
}

TEST_F(GrownUpsCornerTest, ADamagedSceneFileStillLeavesAWayBack) {
    // The macro is needed because a fatal failure inside a helper ends only the helper; without it
    // the test would go on with an undamaged file.
    ASSERT_NO_FATAL_FAILURE(restartWithSceneText(GrownUpsCorner::kSceneFile, "{ not a scene"));
    ASSERT_NE(openCorner(), nullptr);
    // Back is used and not the Home button, since a key press needs no node from the damaged file.
    backKey();
    frame();
    EXPECT_NE(layer<PlayGameLayer>(), nullptr);
}
