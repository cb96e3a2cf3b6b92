// The real game binary, run headless with scripts; assertions on exit codes, the
// state files and the out folder.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Image.h"
#include "support/HeadlessGameRun.h"
#include "support/ShellRun.h"

namespace fs = std::filesystem;

namespace {

using dltest::readAll;
using dltest::shellQuote;
using HeadlessRun = dltest::HeadlessGameRun;

}  // namespace

TEST_F(HeadlessRun, AScriptRunsToItsEndAndWritesItsStates) {
    ASSERT_EQ(run("wait 0.5\nstate a\nframes 10\nstate b\n"), 0) << errors;
    // Frames run at 60 a second, so "wait 0.5" ends at frame 30 and "frames 10" at frame 40.
    // Writing a state takes no frame of its own, or b would stand later than 40.
    rapidjson::Document a = state("a");
    rapidjson::Document b = state("b");
    // HasMember may be called on a JSON object only, so anything else has to stop the test here.
    ASSERT_TRUE(a.IsObject());
    for (const char* key : {"scene", "tree", "settings", "audio", "host", "files"})
        EXPECT_TRUE(a.HasMember(key)) << key;
    EXPECT_EQ(a["frame"].GetInt(), 30);
    EXPECT_EQ(b["frame"].GetInt(), 40);
    // What the launch set up.
    const auto& stage = a["stage"];
    EXPECT_TRUE(stage["frameLoopRunning"].GetBool());
    EXPECT_FALSE(stage["ended"].GetBool());
    EXPECT_EQ(stage["frames"].GetInt(), 30);
    EXPECT_NEAR(stage["frameInterval"].GetDouble(), 1.0 / 60.0, 1e-6);
    EXPECT_DOUBLE_EQ(stage["designSize"][0].GetDouble(), 1136.0);
    EXPECT_DOUBLE_EQ(stage["designSize"][1].GetDouble(), 640.0);
    EXPECT_DOUBLE_EQ(stage["frameSize"][0].GetDouble(), 1136.0);
}

TEST_F(HeadlessRun, ABadLineExitsTwoNamingTheLineAndRunsNothing) {
    // The drag has three of its five numbers: two points and a duration, as in "drag 100 500 900
    // 500 0.5".
    EXPECT_EQ(run("state a\nwait 1\ndrag 1 2 3\n"), 2);
    EXPECT_NE(errors.find("test.script:3: drag takes five numbers"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(out_ / "a.json"));
}

TEST_F(HeadlessRun, BadOptionsExitTwo) {
    // A size needs both a width and a height, as in 568x320.
    EXPECT_EQ(run("wait 0\n", "--size 12"), 2);
    EXPECT_NE(errors.find("--size"), std::string::npos) << errors;
    EXPECT_EQ(run("wait 0\n", "--open nowhere"), 2);
    EXPECT_NE(errors.find("unknown screen 'nowhere'"), std::string::npos) << errors;
}

TEST_F(HeadlessRun, LaunchSetsBothVolumesFromTheSoundSwitch) {
    // A fresh install: no settings file, full volume.
    ASSERT_EQ(run("state fresh\n"), 0) << errors;
    rapidjson::Document fresh = state("fresh");
    EXPECT_DOUBLE_EQ(fresh["audio"]["effectsVolume"].GetDouble(), 1.0);
    EXPECT_DOUBLE_EQ(fresh["audio"]["musicVolume"].GetDouble(), 1.0);

    // The switch stored off before launch: silent from the first frame.
    fs::create_directories(data_);
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the game starts. A stream creates no folders, hence the call before it.
    std::ofstream(data_ / "settings.json") << "{\"soundsOn_Off\": false}";
    ASSERT_EQ(run("state off\n"), 0) << errors;
    rapidjson::Document off = state("off");
    EXPECT_FALSE(off["settings"]["soundsOn_Off"].GetBool());
    EXPECT_DOUBLE_EQ(off["audio"]["effectsVolume"].GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(off["audio"]["musicVolume"].GetDouble(), 0.0);
}

TEST_F(HeadlessRun, ShotsArePicturesOfTheSurface) {
    ASSERT_EQ(run("shot default\n"), 0) << errors;
    engine::Image picture = engine::Image::load((out_ / "default.png").string());
    ASSERT_TRUE(picture.valid());
    EXPECT_EQ(picture.width(), 1136);
    EXPECT_EQ(picture.height(), 640);
    // Alpha 255 means that the pixel is opaque.
    EXPECT_EQ(picture.pixel(10, 10).a, 255);

    ASSERT_EQ(run("shot small\n", "--size 568x320 --fast"), 0) << errors;
    engine::Image small = engine::Image::load((out_ / "small.png").string());
    ASSERT_TRUE(small.valid());
    // The picture has the size of the surface, not of the 1136 by 640 design: half the width gives
    // half the pixels.
    EXPECT_EQ(small.width(), 568);
    EXPECT_EQ(small.height(), 320);
}

TEST_F(HeadlessRun, AShotOrStateWithoutAnOutFolderIsABadLine) {
    const fs::path scriptFile = dir_ / "noout.script";
    std::ofstream(scriptFile) << "wait 0\nstate s\n";
    // The command is put together by hand because it must leave out --out, which the state line
    // depends on.
    const std::string cmd = shellQuote(DL_GAME_BINARY) + " --headless --script " + shellQuote(scriptFile) +
                            " --data-dir " + shellQuote(data_) + " 2>" + shellQuote(dir_ / "err.txt");
    const int status = std::system(cmd.c_str());
    // WEXITSTATUS has a meaning only for a process that exited by itself, so a crash by signal has
    // to stop the test before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(readAll(dir_ / "err.txt").find("noout.script:2: state needs an out folder"), std::string::npos);
}

TEST_F(HeadlessRun, TapsDragsShotsAndStatesRunFromAScript) {
    const char* script =
        "wait 0.2\n"
        "tap 568 320\n"
        "down 100 100\nmove 120 110\nup 140 120\n"
        "drag 100 500 900 500 0.5\n"
        "path 0.25 10 10 200 10 200 200\n"
        "key back\n"
        "shot after-input\n"
        "state after-input\n";
    ASSERT_EQ(run(script), 0) << errors;
    EXPECT_GT(fs::file_size(out_ / "after-input.png"), 0u);
    rapidjson::Document s = state("after-input");
    // The terms follow the script: 12 frames for 0.2 s, 2 for the tap, 1 each for down, move and
    // up, 30 + 2 for the drag of 0.5 s, 15 + 2 for the path of 0.25 s and 1 for the key. The sum
    // is 67; the shot and the state add nothing.
    EXPECT_EQ(s["frame"].GetInt(), 12 + 2 + 3 + 32 + 17 + 1);
    ASSERT_TRUE(s["scene"].IsArray());
    EXPECT_TRUE(s["tree"].IsObject());
}

TEST_F(HeadlessRun, TheBackgroundFreezesTheSceneAndTheForegroundResumesItFromTheSamePoint) {
    // The same run twice, the second with two seconds in the background half way.
    ASSERT_EQ(run("wait 1\nstate before\nwait 1\nstate straight\n"), 0) << errors;
    rapidjson::Document before = state("before");
    rapidjson::Document straight = state("straight");
    ASSERT_EQ(run("wait 1\nbackground\nwait 2\nstate away\nforeground\nwait 1\nstate resumed\n"), 0) << errors;
    rapidjson::Document away = state("away");
    rapidjson::Document resumed = state("resumed");

    // Something moves in that second, or the comparison below would prove nothing.
    EXPECT_FALSE(before["tree"] == straight["tree"]);
    // Nothing advanced in the background; afterwards the run goes on as if it never left.
    EXPECT_TRUE(before["tree"] == away["tree"]);
    EXPECT_FALSE(away["stage"]["frameLoopRunning"].GetBool());
    // The stage counts only the frames it plays: the 60 before the background, and none of the 120
    // that the script waits there.
    EXPECT_EQ(away["stage"]["frames"].GetInt(), 60);
    EXPECT_TRUE(straight["tree"] == resumed["tree"]);
    // The script's own frame count goes on in the background: 60 + 120 + 60 = 240. That is why the
    // trees are compared and not the whole states, whose counts differ.
    EXPECT_EQ(resumed["frame"].GetInt(), 240);
}

TEST_F(HeadlessRun, ViewShowsOneSceneFileAndWritesItsPictureAndState) {
    const std::string file = std::string(DL_TEST_FIXTURES) + "/scenes/tree.csb";
    ASSERT_EQ(run("state later\n", "--view " + shellQuote(file)), 0) << errors;
    // The picture and the state take the name of the viewed file without its extension, so
    // tree.csb gives tree.png and tree.json.
    EXPECT_TRUE(fs::exists(out_ / "tree.png"));
    rapidjson::Document d = state("tree");
    const auto& root = d["tree"]["children"][0];
    EXPECT_STREQ(root["name"].GetString(), "Root");
    EXPECT_STREQ(root["children"][0]["name"].GetString(), "Box");
    EXPECT_EQ(root["children"][0]["tag"].GetInt(), 7);
    // The viewer writes them after a single frame, before the script's first line.
    EXPECT_EQ(d["frame"].GetInt(), 1);
    EXPECT_TRUE(fs::exists(out_ / "later.json"));  // the script runs after it

    // This ends with 1, not with the 2 that a bad option or a bad script line gives.
    EXPECT_EQ(run("state s\n", "--view missing.csb"), 1);
    EXPECT_NE(errors.find("missing.csb"), std::string::npos) << errors;
}

TEST_F(HeadlessRun, ViewPlaysTheTimelineOfTheFileLooped) {
    const std::string file = std::string(DL_TEST_FIXTURES) + "/scenes/timeline.csb";
    ASSERT_EQ(run("wait 0.5\nstate half\nwait 1.05\nstate wrapped\n", "--view " + shellQuote(file)), 0) << errors;
    // The timeline shows frame 0 at the viewer's first frame: frame 30 after 0.5 s, the
    // box halfway along its path and Plimo shown.
    rapidjson::Document half = state("half");
    const auto& box = half["tree"]["children"][0];
    // The box moves 2 points a frame, so frame 30 puts it at 60.
    EXPECT_NEAR(box["position"][0].GetDouble(), 60.0, 0.01);
    EXPECT_TRUE(box["children"][0]["visible"].GetBool());
    // A pass is frames 0..90; 63 frames later the second pass is at frame 2.
    rapidjson::Document wrapped = state("wrapped");
    const auto& again = wrapped["tree"]["children"][0];
    // Frames 0 to 90 make a pass of 91 frames. The run stands at 30 + 63 = 93, and 93 - 91 = 2,
    // which at 2 points a frame gives 4. A pass counted as 90 frames would give frame 3 and
    // position 6.
    EXPECT_NEAR(again["position"][0].GetDouble(), 4.0, 0.01);
    EXPECT_FALSE(again["children"][0]["visible"].GetBool());
}

TEST_F(HeadlessRun, FastRunsGiveTheSamePicturesAndStatesAsFullRuns) {
    const char* script = "wait 1.5\ntap 300 300\nshot a\nstate a\nwait 0.5\nshot b\n";
    ASSERT_EQ(run(script), 0) << errors;
    // The fast run below writes files of the same names, so the full run's pictures must be in
    // memory before it starts.
    const std::string fullA = readAll(out_ / "a.png"), fullB = readAll(out_ / "b.png");
    rapidjson::Document fullState = state("a");
    ASSERT_EQ(run(script, "--fast"), 0) << errors;
    // The files are compared byte for byte, so a single differing pixel fails the test.
    EXPECT_TRUE(fullA == readAll(out_ / "a.png"));
    EXPECT_TRUE(fullB == readAll(out_ / "b.png"));
    EXPECT_FALSE(fullA == fullB);  // the pictures show time passing
    rapidjson::Document fastState = state("a");
    EXPECT_TRUE(fullState["tree"] == fastState["tree"]);
}

TEST_F(HeadlessRun, ScriptTouchesPressRealWidgets) {
    const std::string file = std::string(DL_TEST_FIXTURES) + "/scenes/button.csb";
    // The press and the release are separate lines so that a state can be taken while the finger
    // is still down. The closing tapnode is checked by the exit code alone: it would be 1 if no
    // visible node had that name.
    ASSERT_EQ(run("down 600 330\nstate pressed\nup 600 330\nstate released\ntapnode Go\n", "--view " + shellQuote(file)),
              0)
        << errors;
    // The result refers into the document passed in, which must outlive it; a rapidjson value
    // cannot be copied. That is why both states are kept in named variables.
    auto goButton = [](const rapidjson::Document& d) -> const rapidjson::Value& {
        return d["tree"]["children"][0]["children"][0];
    };
    rapidjson::Document pressed = state("pressed");
    rapidjson::Document released = state("released");
    // The button is found by its place in the tree, so its name is checked before its state is
    // trusted.
    ASSERT_STREQ(goButton(pressed)["name"].GetString(), "Go");
    EXPECT_TRUE(goButton(pressed)["enabled"].GetBool());
    EXPECT_STREQ(goButton(pressed)["state"].GetString(), "pressed");
    EXPECT_STREQ(goButton(released)["state"].GetString(), "normal");

    // A hidden node cannot be tapped by name.
    EXPECT_EQ(run("tapnode Hidden\n", "--view " + shellQuote(file)), 1);
    EXPECT_NE(errors.find("test.script:1: tapnode: no visible node named 'Hidden'"), std::string::npos) << errors;
}

namespace {

// The segment counts of every draw node in a tree (stencils included), in tree order.
void collectSegments(const rapidjson::Value& node, std::vector<int>& out) {
    // Counts are appended and the list is never cleared, so the caller passes an empty one. Nodes
    // without the member add nothing, and reading it unchecked would be an error in rapidjson.
    if (node.HasMember("segments")) out.push_back(node["segments"].GetInt());
    // A stencil is a member of its own and not among the children, so the walk below would miss
    // it. It may also be there without being an object.
    if (node.HasMember("stencil") && node["stencil"].IsObject()) collectSegments(node["stencil"], out);
    for (const auto& child : node["children"].GetArray()) collectSegments(child, out);
}

}  // namespace

TEST_F(HeadlessRun, ADemonstrationStrokeResumesWhereItStoodAfterTheBackground) {
    const std::string open = "--open demo:classification1/1";
    ASSERT_EQ(run("wait 1\nstate before\nwait 0.5\nstate straight\n", open), 0) << errors;
    std::vector<int> before, straight;
    collectSegments(state("before")["tree"], before);
    collectSegments(state("straight")["tree"], straight);
    // Two empty lists are equal, so without a draw node the comparisons after the background would
    // hold for no reason.
    ASSERT_FALSE(before.empty()) << "the demonstration draws into no draw node";
    EXPECT_NE(before, straight);  // the pen is drawing in that half second

    // Without the background this is the first run again: 1 s and then 0.5 s of play. The 3 s
    // between them must leave no trace.
    ASSERT_EQ(run("wait 1\nbackground\nwait 3\nstate away\nforeground\nwait 0.5\nstate resumed\n", open), 0) << errors;
    std::vector<int> away, resumed;
    collectSegments(state("away")["tree"], away);
    collectSegments(state("resumed")["tree"], resumed);
    EXPECT_EQ(away, before);
    EXPECT_EQ(resumed, straight);
    // The first run's state file is still in the out folder, since the second run wrote under
    // other names. The whole tree is compared here, not just the segment counts.
    EXPECT_TRUE(state("resumed")["tree"] == state("straight")["tree"]);
}

TEST_F(HeadlessRun, ScriptsAndViewedFilesThatAreNoOrdinaryFilesExitTwoAtOnce) {
    fs::create_directories(dir_ / "folder");
    // Opening a FIFO to read blocks until a writer comes, and this one never gets a writer.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    std::ofstream(dir_ / "huge.script") << "wait 0\n";
    // 17 << 20 is 17 MiB, or 17825792 bytes. The file still begins with a valid line, so only its
    // size can be the reason for the refusal.
    fs::resize_file(dir_ / "huge.script", 17u << 20);  // sparse: no disk is spent
    struct Case {
        std::string option;  // --script or --view
        fs::path file;
        const char* said;
    };
    const Case cases[] = {
        {"--script", dir_ / "folder", "is no regular file (a folder)"},
        {"--script", "/dev/zero", "is no regular file (a character device)"},
        {"--script", dir_ / "fifo", "is no regular file (a FIFO)"},
        {"--script", dir_ / "huge.script", "is larger than"},
        {"--script", dir_ / "missing.script", "does not exist"},
        {"--view", "/dev/zero", "is no regular file (a character device)"},
        {"--view", dir_ / "folder", "is no regular file (a folder)"},
    };
    // A time-out makes `timeout` exit with 124, so a hanging game fails the check for 2 instead of
    // stopping the whole test run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.file.string());
        const fs::path errFile = dir_ / "stderr.txt";
        // `timeout`: a regression would otherwise read or wait for ever.
        const std::string cmd = "timeout 60 " + shellQuote(DL_GAME_BINARY) + " --headless " + c.option + " " +
                                shellQuote(c.file) + " --data-dir " + shellQuote(data_) + " 2>" +
                                shellQuote(errFile) + " >/dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string said = readAll(errFile);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The message has to name the file as well as the reason.
        EXPECT_NE(said.find(c.file.string()), std::string::npos) << said;
    }
}

TEST_F(HeadlessRun, AFifoInPlaceOfTheSettingsFileDoesNotStopTheGame) {
    fs::create_directories(data_);
    // The data folder has to exist first, because mkfifo creates no parent folders.
    ASSERT_EQ(::mkfifo((data_ / "settings.json").c_str(), 0644), 0);
    const fs::path scriptFile = dir_ / "fifo.script";
    std::ofstream(scriptFile) << "wait 0.5\nstate a\n";
    // `timeout`: the old build waited for a writer for ever.
    const std::string cmd = "timeout 60 " + shellQuote(DL_GAME_BINARY) + " --headless --script " +
                            shellQuote(scriptFile) + " --out " + shellQuote(out_) + " --data-dir " +
                            shellQuote(data_) + " 2>" + shellQuote(dir_ / "stderr.txt") + " >/dev/null";
    const int status = std::system(cmd.c_str());
    // The command does not go through run(), so the error text is stored by hand for the checks
    // and messages below.
    errors = readAll(dir_ / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << errors;
    // The run succeeds, yet the problem must still be reported on the error stream.
    EXPECT_NE(errors.find("FIFO"), std::string::npos) << errors;
    EXPECT_EQ(state("a")["frame"].GetInt(), 30);
    // The FIFO is moved aside under a new name and not deleted: the entry there is still a FIFO,
    // not a fresh file.
    EXPECT_TRUE(fs::is_fifo(data_ / "settings.json.damaged-1"));
}
