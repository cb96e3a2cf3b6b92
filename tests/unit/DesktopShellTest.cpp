// What the desktop shell keeps and prints beside the game: the window's place between runs,
// and a log that prints debug lines only where asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/Settings.h"
#include "platform/desktop/WindowPlace.h"

namespace {

// Checks that a window position and size written to a settings store are read back only when
// usable, and that a level threshold decides which log lines reach stderr. The window test fills a
// store over an emptied folder and asks storedWindowPlace for a result. The log test changes a
// threshold shared with other code, so it saves the old level first and puts it back last. The
// folder is named after the running test and wiped on every call, so a second call in one test
// deletes what the first left.
std::filesystem::path freshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(DL_TEST_BINARY_DIR) / "tmp" / (std::string("DesktopShell.") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(DesktopShellTest, AStoredWindowPlaceIsUsedOnlyWhenWholeAndSane) {
    // With textWidth set, a word is stored under windowWidth and w is not written at all.
    struct Case { const char* what; int x, y, w, h; bool textWidth; bool used; };
    const Case cases[] = {
        {"a place as left", 40, 60, 1280, 720, false, true},
        {"off to the left of the first screen", -800, 60, 1280, 720, false, true},
        {"too small", 40, 60, 200, 100, false, false},
        {"too large", 40, 60, 20000, 720, false, false},
        {"a damaged width", 40, 60, 0, 720, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is wiped again for each case, so values from the case before cannot satisfy
        // or spoil this one.
        engine::Settings settings(freshFolder().string());
        EXPECT_FALSE(platform::storedWindowPlace(&settings)) << "nothing stored yet";
        settings.setInteger("windowX", c.x);
        settings.setInteger("windowY", c.y);
        if (c.textWidth)
            settings.setString("windowWidth", "wide");
        else
            settings.setInteger("windowWidth", c.w);
        settings.setInteger("windowHeight", c.h);
        const std::optional<platform::WindowPlace> p = platform::storedWindowPlace(&settings);
        ASSERT_EQ(p.has_value(), c.used);
        if (p) {
            EXPECT_EQ(p->x, c.x);
            EXPECT_EQ(p->width, c.w);
        }
    }
    EXPECT_FALSE(platform::storedWindowPlace(nullptr));
}

TEST(DesktopShellTest, DebugLinesReachStderrOnlyInDebugBuildsOrWhenAsked) {
    // Read before any set call, because the next check is about the level the build starts with.
    const engine::LogLevel before = engine::stderrLogLevel();
#ifdef NDEBUG
    EXPECT_EQ(before, engine::LogLevel::Info);
#else
    EXPECT_EQ(before, engine::LogLevel::Debug);
#endif
    engine::setStderrLogLevel(engine::LogLevel::Info);
    testing::internal::CaptureStderr();
    DL_LOGD("shell", "a debug line");
    DL_LOGI("shell", "an info line");
    // This also ends the capture, which has to happen before CaptureStderr can be called again
    // below.
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("a debug line"), std::string::npos);
    EXPECT_NE(printed.find("an info line"), std::string::npos);
    {
        // A capture still gets every line, whatever stderr shows.
        engine::ScopedLogCapture capture;
        DL_LOGD("shell", "captured");
        EXPECT_TRUE(capture.contains("captured"));
    }
    engine::setStderrLogLevel(engine::LogLevel::Debug);  // --verbose
    testing::internal::CaptureStderr();
    DL_LOGD("shell", "a debug line");
    printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("a debug line"), std::string::npos);
    engine::setStderrLogLevel(before);
}

}  // namespace
