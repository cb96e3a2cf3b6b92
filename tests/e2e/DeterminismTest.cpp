// The headless runner is deterministic: the same script gives the same pictures and
// state files, byte for byte, run after run, and with --fast (which skips the frames
// nothing reads) the same as without.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ShellRun.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    const char* options;
    const char* script;
};

// Fixed scripts over what moves most: the logo's animation into the menu, and a
// demonstration drawing its strokes, paused in the background and resumed.
const Case kCases[] = {
    {"logo-to-menu", "",
     "wait 0.5\nshot logo\nstate logo\nwait 2.5\nshot box\nwait 3.5\nshot menu\nstate menu\n"
     "tap 568 320\nframes 3\ndrag 200 200 900 450 0.5\nwait 0.5\nshot after\nstate after\n"},
    {"demo", "--open demo:classification1/1",
     "wait 1\nshot first\nwait 3\nshot drawing\nstate drawing\nbackground\nwait 1\nforeground\n"
     "wait 1.5\nshot resumed\nstate resumed\n"},
};

class Determinism : public ::testing::TestWithParam<Case> {
protected:
    // Plays the case's script into a fresh folder; the hash of what it wrote.
    std::uint64_t play(const std::string& run, const std::string& extra) {
        const Case& c = GetParam();
        const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "e2e" / "Determinism" / c.name / run;
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path script = dir / "test.script";
        std::ofstream(script) << c.script;
        const fs::path out = dir / "out";
        const std::string cmd = dltest::shellQuote(DL_GAME_BINARY) + " --headless " + c.options + " " + extra +
                                " --script " + dltest::shellQuote(script.string()) + " --out " +
                                dltest::shellQuote(out.string()) + " --data-dir " +
                                dltest::shellQuote((dir / "data").string()) + " >/dev/null 2>" +
                                dltest::shellQuote((dir / "stderr.txt").string());
        EXPECT_EQ(dltest::runCommand(cmd), 0) << run << ": " << dltest::readAll(dir / "stderr.txt");
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file() ? 1 : 0;
        EXPECT_GE(files, 4u) << run << " wrote too little to compare";
        return dltest::hashFolder(out);
    }
};

TEST_P(Determinism, TheSameScriptGivesTheSameFilesTwiceAndUnderFast) {
    const std::uint64_t first = play("first", "");
    EXPECT_EQ(play("second", ""), first) << "a second full run differs";
    EXPECT_EQ(play("fast", "--fast"), first) << "a --fast run differs from the full run";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Determinism, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string n = param.param.name;
                             for (char& ch : n)
                                 if (ch == '-') ch = '_';
                             return n;
                         });

}  // namespace
