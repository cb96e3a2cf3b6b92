// Resources read from the app package (the Android APK's assets) through SDL's file access:
// the same SdlPackagedFiles that the Android shell installs, here over a folder that plays
// the package, so the engine's lookups are shown to reach it and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/FileSystem.h"
#include "engine/base/RegularFile.h"
#include "platform/sdl/SdlPackagedFiles.h"

namespace fs = std::filesystem;

namespace {

void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class PackagedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(DL_TEST_BINARY_DIR) / "tmp" / (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir_);
        writeBytes(dir_ / "package/res/DrawDemo/classification1/cat.plist", "<plist/>");
        writeBytes(dir_ / "package/res/sounds/btn.mp3", std::string(40000, 'm'));
        writeBytes(dir_ / "package/top.txt", "top");
        writeBytes(dir_ / "package/res/empty.txt", "");
        writeBytes(dir_ / "disk/settings.json", "{}");
        packaged_ = std::make_unique<platform::SdlPackagedFiles>((dir_ / "package").string() + "/");
        engine::setPackagedFiles(packaged_.get());
    }
    void TearDown() override { engine::setPackagedFiles(nullptr); }

    fs::path dir_;
    std::unique_ptr<platform::SdlPackagedFiles> packaged_;
};

TEST_F(PackagedFilesTest, TheResourceRootFindsPackagedFilesAlongItsSearchPaths) {
    engine::FileSystem files("");
    EXPECT_EQ(files.resourceRoot(), "");
    files.addSearchPath("res");
    struct Case {
        const char* name;
        const char* found;  // "" when not found
    };
    const Case cases[] = {
        {"DrawDemo/classification1/cat.plist", "res/DrawDemo/classification1/cat.plist"},
        {"res/sounds/btn.mp3", "res/sounds/btn.mp3"},
        {"sounds/btn.mp3", "res/sounds/btn.mp3"},
        {"top.txt", "top.txt"},
        {"empty.txt", "res/empty.txt"},
        {"DrawDemo", ""},           // a folder is no file
        {"sounds/none.mp3", ""},    // missing
        {"../disk/settings.json", ""},  // refused: outside the package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.found);
    }
    const std::optional<std::string> plist = files.readFile("DrawDemo/classification1/cat.plist");
    ASSERT_TRUE(plist.has_value());
    EXPECT_EQ(*plist, "<plist/>");
    EXPECT_EQ(files.readFile("sounds/btn.mp3")->size(), 40000u);
    EXPECT_EQ(files.readFile("empty.txt"), std::string());
}

TEST_F(PackagedFilesTest, RelativePathsComeFromThePackageAndAbsoluteOnesFromTheDisk) {
    // Nothing named res/sounds/btn.mp3 lies in the working folder: only the package has it.
    ASSERT_FALSE(fs::exists("res/sounds/btn.mp3"));
    engine::FileReadResult packed = engine::readRegularFile("res/sounds/btn.mp3", 1 << 20);
    ASSERT_TRUE(packed.bytes.has_value()) << packed.message;
    EXPECT_EQ(packed.bytes->size(), 40000u);
    EXPECT_TRUE(engine::isRegularFileAt("./top.txt"));

    // The writable folder's files (absolute paths) stay on the disk.
    const std::string onDisk = (dir_ / "disk/settings.json").string();
    EXPECT_TRUE(engine::isRegularFileAt(onDisk));
    EXPECT_EQ(engine::readRegularFile(onDisk).bytes, std::string("{}"));
}

TEST_F(PackagedFilesTest, FaultsAreReportedAsTheFileSystemReportsThem) {
    const engine::FileReadResult missing = engine::readRegularFile("res/none.png");
    EXPECT_EQ(missing.fault, engine::FileReadFault::Missing);
    EXPECT_NE(missing.message.find("res/none.png"), std::string::npos) << missing.message;

    const engine::FileReadResult large = engine::readRegularFile("res/sounds/btn.mp3", 1000);
    EXPECT_EQ(large.fault, engine::FileReadFault::TooLarge);
    EXPECT_FALSE(large.bytes.has_value());

    // A name below a file, or a missing one: no bytes, never a crash.
    engine::FileSystem files("");
    EXPECT_FALSE(files.readFile("top.txt/inner").has_value());
    EXPECT_FALSE(files.readFile("res/none.png").has_value());
}

TEST(PackagedFilesOff, AnEmptyRootIsTheWorkingFolderWithoutAPackage) {
    ASSERT_EQ(engine::packagedFiles(), nullptr);
    EXPECT_EQ(engine::FileSystem("").resourceRoot(), "./");
    EXPECT_FALSE(engine::isRegularFileAt("res/sounds/btn.mp3"));
}

}  // namespace
