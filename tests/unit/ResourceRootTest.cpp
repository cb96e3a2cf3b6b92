// The desktop binary's resource root without --resources, found from the binary's own
// place: the installed folder beside it when it is there, else the build tree's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/ResourceRoot.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder tree with an installed layout (prefix/bin) and a build layout
// (build/platform beside build/resources). Neither has a share folder at first, so a test creates
// one itself when it needs it.
class ResourceRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("dl-resource-root-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown can leave this folder behind, and a leftover share
        // folder would change which root is found.
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        fs::create_directories(root_ / "build/platform");
        fs::create_directories(root_ / "build/resources");
        std::ofstream(root_ / "prefix/bin/drawing-lessons") << "binary";
        std::ofstream(root_ / "build/platform/drawing-lessons") << "binary";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string path(const char* relative) const { return (root_ / relative).string(); }
    fs::path root_;
};

TEST_F(ResourceRootTest, InstalledResourcesBesideTheBinaryComeFirst) {
    fs::create_directories(root_ / "prefix/share/drawing-lessons/resources");
    // Paths are compared as text, so the result must keep the spelling of the path passed in.
    EXPECT_EQ(platform::findResourceRoot(path("prefix/bin/drawing-lessons")), path("prefix/share/drawing-lessons/resources"));
}

TEST_F(ResourceRootTest, WithoutAnInstalledFolderTheBuildTreeIsUsed) {
    struct Case {
        const char* what;
        std::string executable;
        bool fileInsteadOfFolder;
    };
    const Case cases[] = {
        {"a binary in the build tree", path("build/platform/drawing-lessons"), false},
        {"a file where the installed folder would be", path("build/platform/drawing-lessons"), true},
    };
    // The order of the cases matters: the second adds a file to the shared tree, while the first
    // needs that place to be absent.
    for (const Case& c : cases) {
        if (c.fileInsteadOfFolder) {
            // For a binary in build/platform the installed place is
            // build/share/drawing-lessons/resources, and only a folder there counts.
            fs::create_directories(root_ / "build/share/drawing-lessons");
            std::ofstream(root_ / "build/share/drawing-lessons/resources") << "not a folder";
        }
        EXPECT_EQ(platform::findResourceRoot(c.executable), path("build/resources")) << c.what;
    }
    EXPECT_EQ(platform::findResourceRoot(""), "") << "an unknown binary path";
}

TEST(ResourceRoot, TheRunningBinaryIsKnown) {
    const std::string self = platform::runningExecutable();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

}  // namespace
