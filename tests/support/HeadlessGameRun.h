// The real game binary run headless with a script, for end-to-end tests: a fresh folder
// per test with the out folder and the writable folder, the exit code, stderr, and the
// state files read back as JSON.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/ShellRun.h"

// The folder under the test binary folder that holds each run's files; the one-tap form's
// test binaries run beside the gated ones and use their own.
#ifndef DL_TEST_RUN_FOLDER
#define DL_TEST_RUN_FOLDER "e2e"
#endif

namespace dltest {

namespace fs = std::filesystem;

class HeadlessGameRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(DL_TEST_BINARY_DIR) / DL_TEST_RUN_FOLDER / (std::string(info->test_suite_name()) + "." + info->name());
        std::error_code ec;  // a failed run may have left a folder read-only
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        out_ = dir_ / "out";
        data_ = dir_ / "data";
    }

    // Runs the binary with the script (and `extra` options), behind `wrapper` (a command
    // prefix, e.g. one that drops privileges); returns its exit code, keeps stderr in
    // `errors`.
    int run(const std::string& script, const std::string& extra = "", const std::string& wrapper = "") {
        const fs::path scriptFile = dir_ / "test.script";
        std::ofstream(scriptFile) << script;
        const fs::path errFile = dir_ / "stderr.txt";
        const std::string cmd = wrapper + " " + dltest::shellQuote(DL_GAME_BINARY) + " --headless --script " + dltest::shellQuote(scriptFile) +
                                " --out " + dltest::shellQuote(out_) + " --data-dir " + dltest::shellQuote(data_) + " " + extra +
                                " 2>" + dltest::shellQuote(errFile) + " >/dev/null";
        const int status = std::system(cmd.c_str());
        errors = dltest::readAll(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    rapidjson::Document state(const std::string& name) {
        rapidjson::Document d;
        const std::string text = dltest::readAll(out_ / (name + ".json"));
        d.Parse(text.c_str());
        EXPECT_FALSE(d.HasParseError()) << name << ": " << text;
        return d;
    }

    fs::path dir_, out_, data_;
    std::string errors;
};


}  // namespace dltest
