/*
 * Checks the text scripts that drive the headless platform, first the parser and then the player.
 * parseScript() turns text into a list of commands, each with its source line, or into one error
 * and no commands. playScript() carries the commands out on a ScriptTarget and stops at the first
 * that fails. The player tests put a Recorder in the target's place and compare its string of
 * letters and its points with what the script should cause.
 */
#include <gtest/gtest.h>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptPlayer.h"

using platform::parseScript;
using platform::ScriptCommandKind;
using K = ScriptCommandKind;

TEST(ScriptParseTest, ReadsEveryCommandWithItsArguments) {
    const char* text =
        "# a tour\n"
        "wait 1.5\n"
        "frames 3   # comment after a command\n"
        "\n"
        "tap 568 320\n"
        "down 1 2\n"
        "move -3 4.25\n"
        "up 5 +6\n"
        "drag 10 20 30 40 0.5\n"
        "path 2 0 0 100 0 100 100\n"
        "tapnode plimo box\n"
        "key back\n"
        "background\n"
        "foreground\n"
        "shot menu-1\n"
        "state after_tap.v2";
    platform::ParsedScript s = parseScript(text);
    ASSERT_TRUE(s.ok()) << s.error->message;
    ASSERT_EQ(s.commands.size(), 14u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, K::Frames);
    EXPECT_EQ(c[1].frames, 3);
    EXPECT_EQ(c[2].kind, K::Tap);
    EXPECT_EQ(c[2].line, 5);
    EXPECT_EQ(c[2].points.at(0), engine::Vec2(568, 320));
    EXPECT_EQ(c[4].points.at(0), engine::Vec2(-3, 4.25f));
    EXPECT_EQ(c[5].points.at(0), engine::Vec2(5, 6));
    EXPECT_EQ(c[6].kind, K::Drag);
    EXPECT_EQ(c[6].points, (std::vector<engine::Vec2>{{10, 20}, {30, 40}}));
    // A drag has its time last, a path has it first: "path 2 0 0 100 0 100 100" is 2 s and three
    // points.
    EXPECT_DOUBLE_EQ(c[6].seconds, 0.5);
    EXPECT_EQ(c[7].kind, K::Path);
    EXPECT_EQ(c[7].points.size(), 3u);
    EXPECT_DOUBLE_EQ(c[7].seconds, 2.0);
    EXPECT_EQ(c[8].kind, K::TapNode);
    // The name is the whole rest of the line, inner space included.
    EXPECT_EQ(c[8].name, "plimo box");
    EXPECT_EQ(c[9].kind, K::KeyBack);
    EXPECT_EQ(c[10].kind, K::Background);
    EXPECT_EQ(c[11].kind, K::Foreground);
    EXPECT_EQ(c[12].kind, K::Shot);
    EXPECT_EQ(c[12].name, "menu-1");
    EXPECT_EQ(c[13].kind, K::State);
    EXPECT_EQ(c[13].name, "after_tap.v2");
}

TEST(ScriptParseTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is a fragment that the error must contain. Numbers have to fill their whole
    // word, so "1s" fails, and "nan" and "inf" are refused as well. 1e39 is beyond the range of a
    // float, while -2000000 would fit one and is still too far out for a point.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "wait takes one time"},
        {"wait -1", "negative"},
        {"wait 1e9", "longer than 24 hours"},
        {"wait nan", "not a number"},
        {"wait 1s", "not a number"},
        {"frames 1.5", "not a whole number"},
        {"frames -2", "not a whole number"},
        {"tap 1", "two numbers"},
        {"tap 1 2 3", "got 3 arguments"},
        {"tap x 2", "x 'x' is not a number"},
        {"move 1 inf", "not a number"},
        {"drag 1 2 3 4", "five numbers"},
        {"path 1 0 0", "two or more points"},
        {"path 1 0 0 1 1 2", "two or more points"},
        {"tapnode", "node name"},
        {"key escape", "unknown key 'escape'"},
        {"background now", "no arguments"},
        {"shot ../escape", "may use only"},
        {"shot a/b", "may use only"},
        {"state .hidden", "may use only"},
        {"state", "one name"},
        {"tap 1e39 2", "no point of a screen"},
        {"path 1 0 0 50 -2000000", "no point of a screen"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("wait 0\n# fine\n") + c.line + "\ntap 1 2\n";
        platform::ParsedScript s = parseScript(text);
        ASSERT_FALSE(s.ok()) << c.line;
        EXPECT_EQ(s.error->line, 3) << c.line;
        EXPECT_NE(s.error->message.find(c.message), std::string::npos) << c.line << " -> " << s.error->message;
        EXPECT_TRUE(s.commands.empty());
    }
    EXPECT_EQ(platform::formatScriptError("a.script", {3, "bad"}), "a.script:3: bad");
}

TEST(ScriptParseTest, WindowsLineEndsAndAByteOrderMarkAreFine) {
    // The three bytes of the mark must not become part of the word "wait", nor the carriage return
    // part of the number. In this literal the 'w' ends the escape \xBF; a command starting with a
    // letter from a to f would be read as further hex digits.
    platform::ParsedScript s = parseScript("\xEF\xBB\xBFwait 1\r\ntapnode Home # the button\r\n");
    ASSERT_TRUE(s.ok()) << s.error->message;
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].kind, K::Wait);
    EXPECT_EQ(s.commands[1].name, "Home");
    EXPECT_EQ(s.commands[1].line, 2);
}

// Times are rounded to the nearest frame at 60 frames a second, so a very short wait may play no
// frame at all.
TEST(ScriptParseTest, TimesBecomeWholeFrames) {
    EXPECT_EQ(platform::framesForSeconds(0.0), 0);
    EXPECT_EQ(platform::framesForSeconds(1.0), 60);
    EXPECT_EQ(platform::framesForSeconds(0.5), 30);
    EXPECT_EQ(platform::framesForSeconds(0.01), 1);   // 0.6 frames rounds up
    EXPECT_EQ(platform::framesForSeconds(0.008), 0);  // 0.48 frames rounds down
    EXPECT_EQ(platform::framesForSeconds(6.0), 360);
}

namespace {

// Records what the player asks for, one letter per call, and the points given.
struct Recorder : platform::ScriptTarget {
    std::string calls;
    std::vector<engine::Vec2> points;
    // The answer findNodeCentre() gives for every name; left empty, it stands for a node that is
    // not there.
    std::optional<engine::Vec2> node;
    bool shotOk = true;

    void runFrame() override { calls += 'f'; }
    void touchDown(engine::Vec2 p) override { calls += 'D'; points.push_back(p); }
    void touchMove(engine::Vec2 p) override { calls += 'M'; points.push_back(p); }
    void touchUp(engine::Vec2 p) override { calls += 'U'; points.push_back(p); }
    void backKey() override { calls += 'K'; }
    void enterBackground() override { calls += 'B'; }
    void enterForeground() override { calls += 'F'; }
    // Leaves no letter in calls, so the expected strings do not show node look-ups.
    std::optional<engine::Vec2> findNodeCentre(const std::string&) override { return node; }
    bool writeShot(const std::string&, std::string& error) override {
        // The letter is noted before the outcome, so a failed shot still shows as tried.
        calls += 'S';
        if (!shotOk) error = "disk full";
        return shotOk;
    }
    bool writeState(const std::string&, std::string&) override { calls += 'J'; return true; }
};

// Parses and plays a script; gives "" on success, else "line: message". The parse check is an
// EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function that
// returns a string.
std::string play(const char* text, Recorder& r) {
    platform::ParsedScript s = parseScript(text);
    EXPECT_TRUE(s.ok());
    auto failure = platform::playScript(s.commands, r);
    return failure ? std::to_string(failure->line) + ": " + failure->message : std::string();
}

}  // namespace

TEST(ScriptPlayerTest, EachInputIsFollowedByAFrame) {
    Recorder r;
    EXPECT_EQ(play("frames 2\ntap 1 2\ndown 3 4\nmove 5 6\nup 7 8\nkey back\nwait 0.05\n"
                   "background\nforeground\nshot a\nstate b\n", r), "");
    // One literal per command, joined by the compiler. A tap is down, frame, up, frame; wait 0.05
    // is three frames; going to the background or back, shots and states run no frame of their
    // own.
    EXPECT_EQ(r.calls, "ff" "DfUf" "Df" "Mf" "Uf" "Kf" "fff" "B" "F" "S" "J");
    EXPECT_EQ(r.points, (std::vector<engine::Vec2>{{1, 2}, {1, 2}, {3, 4}, {5, 6}, {7, 8}}));
}

TEST(ScriptPlayerTest, DragMovesOncePerFrameAndEndsOnTheLastPoint) {
    Recorder r;
    EXPECT_EQ(play("drag 0 0 60 30 0.05\n", r), "");  // 3 frames of moves
    EXPECT_EQ(r.calls, "Df" "MfMfMf" "Uf");
    // Down at the start, three moves a third of the way apart, then up where the last move ended,
    // so the release adds no jump.
    EXPECT_EQ(r.points, (std::vector<engine::Vec2>{{0, 0}, {20, 10}, {40, 20}, {60, 30}, {60, 30}}));

    // A zero-length drag still moves once.
    Recorder z;
    // Here the time is zero, not the distance. It gives 0 frames, yet one move must still carry
    // the touch from (5, 5) to (9, 9) before it is released.
    EXPECT_EQ(play("drag 5 5 9 9 0\n", z), "");
    EXPECT_EQ(z.calls, "DfMfUf");
}

TEST(ScriptPlayerTest, PathStepsAreEvenlySpacedByLength) {
    // 100 along x, then 100 up: 4 steps land at 50, the corner, half way up, the end.
    std::vector<engine::Vec2> steps = platform::pathSteps({{0, 0}, {100, 0}, {100, 100}}, 4.0 / 60.0);
    // The way is 200 long, so each of the 4 steps covers 50. The start point is not among the
    // steps.
    EXPECT_EQ(steps, (std::vector<engine::Vec2>{{50, 0}, {100, 0}, {100, 50}, {100, 100}}));
    // Repeated points do not divide by zero.
    steps = platform::pathSteps({{7, 7}, {7, 7}}, 2.0 / 60.0);
    EXPECT_EQ(steps, (std::vector<engine::Vec2>{{7, 7}, {7, 7}}));
}

TEST(ScriptPlayerTest, TapnodeTapsTheNodeCentreAndAMissingNodeStopsTheScript) {
    Recorder r;
    r.node = engine::Vec2(100, 200);
    EXPECT_EQ(play("tapnode Home\n", r), "");
    EXPECT_EQ(r.calls, "DfUf");
    EXPECT_EQ(r.points, (std::vector<engine::Vec2>{{100, 200}, {100, 200}}));

    Recorder missing;
    EXPECT_EQ(play("frames 1\ntapnode Home\nframes 5\n", missing),
              "2: tapnode: no visible node named 'Home' in the running scene");
    // The frame before the failing line was played, the five after it were not.
    EXPECT_EQ(missing.calls, "f");
}

TEST(ScriptPlayerTest, AFailedShotStopsTheScriptAtItsLine) {
    Recorder r;
    r.shotOk = false;
    EXPECT_EQ(play("frames 1\n\nshot a\nframes 3\n", r), "3: shot a: disk full");
    EXPECT_EQ(r.calls, "fS");
}
