// Killed writes: the real binary is killed (SIGKILL) in the middle of picture saves and
// of settings writes, either held at a named step of the atomic write or at a random
// moment, and started again on the same writable folder. Afterwards the settings file
// parses and holds the old or the new value, every numbered picture decodes whole, the
// counter never points below an existing picture, and the next start leaves no
// temporary file behind while it keeps every file that is not one of the writer's own
// temporaries (another program's "*.tmp-XXXXXX" among them).
//
// DL_CRASH_KILLS=N sets the kills per kind of file (default 6; `make crashtest` runs 300)
// and the test prints the table of kills, old, new, torn and orphans.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/base/AtomicFile.h"
#include "support/HeadlessGameRun.h"
#include "support/ShellRun.h"

namespace {

namespace fs = std::filesystem;
using CrashSaves = dltest::HeadlessGameRun;

const char* const kSteps[] = {"before-write", "mid-write", "after-fsync", "after-rename"};

int killsPerKind() {
    const char* n = std::getenv("DL_CRASH_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 6;
}

// The game on `data`, playing `script`; stderr into `err`. Environment entries are
// "NAME=VALUE".
pid_t spawnGame(const fs::path& data, const fs::path& script, const std::string& open, const fs::path& err,
                const std::vector<std::string>& env) {
    fs::remove(err);  // a test waits for what this run writes there, not the last one's
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    const std::string dataArg = data.string(), scriptArg = script.string();
    ::execl(DL_GAME_BINARY, DL_GAME_BINARY, "--headless", "--fast", "--open", open.c_str(), "--data-dir",
            dataArg.c_str(), "--script", scriptArg.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// True when stderr says the write is held; false when the game ended first.
bool waitForHold(pid_t pid, const fs::path& err) {
    for (int i = 0; i < 3000; ++i) {
        if (dltest::readAll(err).find("held: ") != std::string::npos) return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void killGame(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The atomic writer's temporaries in the folder.
int temporaries(const fs::path& data) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(data))
        if (engine::isAtomicTemporaryName(e.path().filename().string())) ++n;
    return n;
}

// A file of another program, named like a temporary of a common form: every start keeps it.
constexpr const char* kForeignName = "notes.txt.tmp-Ab12Cd";
constexpr const char* kForeignText = "not the game's";

struct Pictures {
    std::map<int, bool> whole;  // number -> decodes
    int highest() const { return whole.empty() ? 0 : whole.rbegin()->first; }
};

// The numbered pictures of a folder and whether each decodes whole. A picture is decoded
// when it is new or changed since the last look (another inode, size, modification or
// status change time); one that is the same file as before, untouched, keeps its
// verdict. So a run of many kills decodes each saved picture about once, not once per
// kill, and still every picture there is after a kill has been decoded as it is now.
class PictureChecker {
public:
    Pictures look(const fs::path& data) {
        Pictures p;
        std::map<std::string, Seen> seen;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            if (name.size() < 5 || name.substr(name.size() - 4) != ".png" || name.find(".tmp-") != std::string::npos)
                continue;
            const int number = std::atoi(name.c_str());
            if (number <= 0) continue;
            struct stat st {};
            if (::stat(e.path().c_str(), &st) != 0) continue;  // gone since the listing
            const Stamp stamp{st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                              st.st_ctim.tv_nsec};
            const auto before = seen_.find(name);
            bool whole = false;
            if (before != seen_.end() && before->second.stamp == stamp) {
                whole = before->second.whole;
            } else {
                std::string error;
                whole = engine::Image::load(e.path().string(), &error).valid();
                ++decodes_;
            }
            seen[name] = {stamp, whole};
            p.whole[number] = whole;
        }
        seen_ = std::move(seen);
        return p;
    }
    long decodes() const { return decodes_; }

private:
    using Stamp = std::tuple<ino_t, off_t, time_t, long, time_t, long>;
    struct Seen {
        Stamp stamp;
        bool whole = false;
    };
    std::map<std::string, Seen> seen_;
    long decodes_ = 0;
};

// What the settings file holds, and whether it parses at all.
struct SettingsRead {
    bool present = false;
    bool parses = false;
    std::optional<bool> sound;
    long long counter = 0;
};

SettingsRead readSettings(const fs::path& data) {
    SettingsRead r;
    const fs::path file = data / "settings.json";
    if (!fs::exists(file)) return r;
    r.present = true;
    rapidjson::Document d;
    const std::string text = dltest::readAll(file);
    d.Parse(text.c_str());
    r.parses = !d.HasParseError() && d.IsObject();
    if (!r.parses) return r;
    if (d.HasMember("soundsOn_Off") && d["soundsOn_Off"].IsBool()) r.sound = d["soundsOn_Off"].GetBool();
    if (d.HasMember("saveDraw") && d["saveDraw"].IsInt64()) r.counter = d["saveDraw"].GetInt64();
    return r;
}

struct Row {
    int kills = 0, old = 0, fresh = 0, torn = 0, orphans = 0, leftByKills = 0, wrong = 0;
};

class Crasher {
public:
    explicit Crasher(const fs::path& dir) : dir_(dir) {
        std::ofstream(dir_ / "restart.script") << "frames 2\n";
        std::string draw;
        for (int i = 0; i < 12; ++i)
            draw += "drag 300 200 " + std::to_string(400 + i * 20) + " 400 0.1\ntapnode Save\nframes 3\n";
        std::ofstream(dir_ / "draw.script") << draw;
        std::string toggles;
        for (int i = 0; i < 40; ++i) toggles += "tapnode soundsOn_Off\nframes 2\n";
        std::ofstream(dir_ / "toggle.script") << toggles;
        std::ofstream(dir_ / "toggle-once.script") << "frames 2\ntapnode soundsOn_Off\nframes 2\n";
        for (const char* kind : {"pictures", "settings"}) {
            fs::create_directories(dir_ / kind);
            std::ofstream(dir_ / kind / kForeignName) << kForeignText;
        }
    }

    // One kill of a picture save; `step` empty: at a random moment.
    void pictureKill(const std::string& step, Row& row) {
        const fs::path data = dir_ / "pictures";
        fs::create_directories(data);
        const Pictures before = checker_.look(data);
        const SettingsRead settingsBefore = readSettings(data);
        const fs::path err = dir_ / "kill.err";
        std::vector<std::string> env;
        std::uniform_int_distribution<int> nth(1, 3);
        if (!step.empty())
            env = {"DL_TEST_HOLD_WRITE=" + step, "DL_TEST_HOLD_WRITE_MATCH=.png",
                   "DL_TEST_HOLD_WRITE_AT=" + std::to_string(nth(random_))};
        const pid_t pid = spawnGame(data, dir_ / "draw.script", "draw", err, env);
        if (step.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 1000)(random_)));
            killGame(pid);
        } else {
            ASSERT_TRUE(waitForHold(pid, err)) << step << ": the write was never held\n" << dltest::readAll(err);
            killGame(pid);
        }
        ++row.kills;
        row.leftByKills += temporaries(data);
        restart(data, row);

        const Pictures after = checker_.look(data);
        const SettingsRead settings = readSettings(data);
        bool torn = false;
        for (const auto& [number, whole] : after.whole) torn = torn || !whole;
        if (settings.present && !settings.parses) torn = true;
        if (torn) ++row.torn;
        // The counter may run ahead of the files (a number taken, its write killed),
        // never behind them: the next save would then take a number already used.
        if (settings.parses && settings.counter < after.highest()) ++row.wrong;
        if (settingsBefore.parses && settings.parses && settings.counter < settingsBefore.counter) ++row.wrong;
        for (const auto& [number, whole] : before.whole)
            if (!after.whole.count(number)) ++row.wrong;  // a picture lost
        const bool grew = after.whole.size() > before.whole.size();
        (grew ? row.fresh : row.old)++;
        // Held before the rename, the held picture is not there; after it, it is whole.
        if (!step.empty()) {
            const std::string held = dltest::readAll(err);
            const std::string prefix = "held: " + step + " ";
            const std::size_t at = held.find(prefix) + prefix.size();
            const bool present = fs::exists(held.substr(at, held.find('\n', at) - at));
            if (present != (step == "after-rename")) ++row.wrong;
        }
    }

    // One kill of a settings write (the sound switch).
    void settingsKill(const std::string& step, Row& row) {
        const fs::path data = dir_ / "settings";
        fs::create_directories(data);
        const SettingsRead before = readSettings(data);
        const bool oldValue = before.sound.value_or(true);
        const fs::path err = dir_ / "kill.err";
        if (step.empty()) {
            const pid_t pid = spawnGame(data, dir_ / "toggle.script", "menu", err, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 1200)(random_)));
            killGame(pid);
        } else {
            const pid_t pid = spawnGame(data, dir_ / "toggle-once.script", "menu", err,
                                        {"DL_TEST_HOLD_WRITE=" + step, "DL_TEST_HOLD_WRITE_MATCH=settings.json"});
            ASSERT_TRUE(waitForHold(pid, err)) << step << ": the write was never held\n" << dltest::readAll(err);
            killGame(pid);
        }
        ++row.kills;
        row.leftByKills += temporaries(data);
        restart(data, row);
        const SettingsRead after = readSettings(data);
        if (after.present && (!after.parses || !after.sound)) {
            ++row.torn;
            return;
        }
        const bool value = after.sound.value_or(true);
        (value == oldValue ? row.old : row.fresh)++;
        if (!step.empty() && value != (step == "after-rename" ? !oldValue : oldValue)) ++row.wrong;
    }

    long pictureDecodes() const { return checker_.decodes(); }

private:
    // The next start: it must run, leave no temporary file of its own, and keep the
    // other program's file.
    void restart(const fs::path& data, Row& row) {
        const fs::path err = dir_ / "restart.err";
        const pid_t pid = spawnGame(data, dir_ / "restart.script", "menu", err, {});
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dltest::readAll(err);
        row.orphans += temporaries(data);
        if (dltest::readAll(data / kForeignName) != kForeignText) ++row.wrong;
    }

    fs::path dir_;
    std::mt19937 random_{20261224};
    PictureChecker checker_;
};

TEST_F(CrashSaves, KilledWritesLeaveOldOrNewFilesAndNoTemporaries) {
    const int kills = killsPerKind();
    // An eighth of the kills at each named step, the rest at random moments.
    const int held = std::max(1, kills / 8);
    Crasher crasher(dir_);
    std::map<std::string, Row> rows;
    for (const char* kind : {"picture", "settings"}) {
        const bool picture = std::string(kind) == "picture";
        for (const char* step : kSteps) {
            Row& row = rows[std::string(kind) + " " + step];
            for (int i = 0; i < held; ++i) {
                if (picture) crasher.pictureKill(step, row);
                else crasher.settingsKill(step, row);
                if (HasFatalFailure()) return;
            }
        }
        Row& row = rows[std::string(kind) + " random moment"];
        for (int i = 0; i < kills - 4 * held; ++i) {
            if (picture) crasher.pictureKill("", row);
            else crasher.settingsKill("", row);
            if (HasFatalFailure()) return;
        }
    }
    std::printf("%-24s %6s %6s %6s %6s %8s %16s %6s\n", "kind / moment", "kills", "old", "new", "torn", "orphans",
                "temps-after-kill", "wrong");
    for (const auto& [name, r] : rows) {
        std::printf("%-24s %6d %6d %6d %6d %8d %16d %6d\n", name.c_str(), r.kills, r.old, r.fresh, r.torn, r.orphans,
                    r.leftByKills, r.wrong);
        EXPECT_EQ(r.torn, 0) << name;
        EXPECT_EQ(r.orphans, 0) << name;
        EXPECT_EQ(r.wrong, 0) << name;
    }
    std::printf("%ld picture decodes\n", crasher.pictureDecodes());
    // The held steps before the rename did leave temporaries, which the next start removed.
    EXPECT_GT(rows["picture mid-write"].leftByKills, 0);
    EXPECT_GT(rows["settings after-fsync"].leftByKills, 0);
}

}  // namespace
