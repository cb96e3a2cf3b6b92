// Lesson stroke data: any bytes in a stroke-data file load without a crash, and the
// loaded manager keeps its contract (empty exactly when it has no groups; getDate
// hands out every stroke once, one end-of-group record per group, then only those).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "game/lessons/DataManager.h"

namespace {

// State shared by all runs: the temporary directory, the lesson file rewritten for each input, and
// the services whose addresses are put into context. Those services must live as long as the
// context is in use.
struct Harness {
    std::filesystem::path dir;
    std::string lessonFile;
    std::unique_ptr<engine::FileSystem> files;
    std::unique_ptr<engine::Settings> settings;
    engine::Context context;
};

// Null until LLVMFuzzerInitialize has run; the test function and the exit handler both rely on it.
Harness* gHarness = nullptr;

// Aborts so that the fuzzer records the input as a crash; unlike assert, it also works with NDEBUG
// defined.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken contract: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const engine::LogLine&) {});
    // Static because the installed context and gHarness point into it long after this function
    // returns.
    static Harness harness;
    // Memory-backed where possible: every input is written to a file.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/dl-fuzz-lessons-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    harness.dir = pattern.c_str();
    std::filesystem::create_directories(harness.dir / "root/res/DrawDemo/f");
    harness.lessonFile = (harness.dir / "root" / DataManager::filePath("f", "1")).string();
    harness.files = std::make_unique<engine::FileSystem>((harness.dir / "root").string());
    harness.files->addSearchPath("res");
    harness.files->setWritablePath((harness.dir / "data").string());
    harness.settings = std::make_unique<engine::Settings>(harness.files->writablePath());
    harness.settings->setString("type_", "f");
    harness.context.files = harness.files.get();
    harness.context.settings = harness.settings.get();
    engine::setContext(&harness.context);
    gHarness = &harness;
    // Registered after harness is constructed, so it runs before harness is destroyed and dir is
    // still valid. The error_code overload reports a failed removal without throwing.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gHarness->dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Mode "wb" truncates the file, so no bytes of a longer earlier input remain.
    std::FILE* f = std::fopen(gHarness->lessonFile.c_str(), "wb");
    check(f != nullptr, "the lesson file can be written");
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    DataManager manager("1");
    check(manager.empty == manager.groups.empty(), "empty exactly when there are no groups");
    // Counted before the first getDate call, because reading uses the groups up.
    std::size_t strokes = 0;
    for (const auto& group : manager.groups) strokes += group.size();
    const std::size_t groups = manager.groups.size();

    std::size_t loaded = 0, ends = 0;
    // One call per stroke and one per group: groups of 3 and 2 strokes take 7 calls, giving 5
    // loaded records and 2 ends.
    for (std::size_t i = 0; i < strokes + groups; ++i) {
        const Date d = manager.getDate();
        if (d.loaded) {
            ++loaded;
            check(ends < groups, "strokes come before the last end-of-group record");
        } else {
            check(d.type == Date::kEndOfGroup, "a default record ends a group");
            ++ends;
        }
    }
    check(loaded == strokes && ends == groups, "every stroke once, one end-of-group record per group");
    check(manager.groups.empty(), "all groups used up");
    // Reading past the end must keep giving records that are not loaded.
    for (int i = 0; i < 3; ++i) check(!manager.getDate().loaded, "only end-of-group records after the end");
    return 0;
}
