// The monkey (--monkey N) through the real binary: it plays its events over the screens
// it reaches, reports them in one line, and the same seed plays the same run.
#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessGameRun.h"
#include "support/ShellRun.h"

namespace {

using MonkeyRun = dltest::HeadlessGameRun;

// The report line of one run from the drawing board, with its exit code.
struct Outcome {
    int code = -1;
    std::string report;
};

Outcome playMonkey(const dltest::fs::path& dir, const std::string& name, const std::string& seed) {
    const dltest::fs::path out = dir / (name + ".out");
    const std::string cmd = dltest::shellQuote(DL_GAME_BINARY) + " --headless --fast --open draw --monkey 150 --seed " +
                            seed + " --data-dir " + dltest::shellQuote(dir / (name + "-data")) + " >" +
                            dltest::shellQuote(out) + " 2>/dev/null";
    Outcome o;
    o.code = dltest::runCommand(cmd);
    o.report = dltest::readAll(out);
    return o;
}

TEST_F(MonkeyRun, ItPlaysItsEventsReportsThemAndRepeatsForTheSameSeed) {
    const Outcome first = playMonkey(dir_, "a", "7");
    const Outcome again = playMonkey(dir_, "b", "7");
    const Outcome other = playMonkey(dir_, "c", "8");
    EXPECT_EQ(first.code, 0) << first.report;
    ASSERT_EQ(first.report.rfind("monkey: events=", 0), 0u) << first.report;
    EXPECT_NE(first.report.find("fault=none"), std::string::npos) << first.report;
    EXPECT_NE(first.report.find("DrawGames"), std::string::npos) << first.report;
    // Either every event was played or the child ended the game through the exit dialog.
    EXPECT_TRUE(first.report.find("events=150 ") != std::string::npos ||
                first.report.find("ended=1") != std::string::npos)
        << first.report;
    EXPECT_EQ(first.report, again.report);
    EXPECT_NE(first.report, other.report);
}

TEST_F(MonkeyRun, ItNeedsHeadlessAndExcludesAScript) {
    EXPECT_EQ(dltest::runCommand(dltest::shellQuote(DL_GAME_BINARY) + " --monkey 10 2>/dev/null"), 2);
    EXPECT_EQ(dltest::runCommand(dltest::shellQuote(DL_GAME_BINARY) + " --headless --monkey 0 2>/dev/null"), 2);
    EXPECT_EQ(dltest::runCommand(dltest::shellQuote(DL_GAME_BINARY) +
                                 " --headless --monkey 10 --script /dev/null 2>/dev/null"),
              2);
}

}  // namespace
