/*
 * Exercises a file system object on real folders: looking up resources through search paths,
 * refusing names that could leave the root, and keeping files in a writable folder. The fixture
 * builds a small resource tree with one file next to the root, so that an escaping name would have
 * something to find. Tests that need a folder get a freshly emptied one named after the running
 * test. The environment tests change process variables through a scoped helper that puts the old
 * values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// A fresh folder per test under the build tree.
fs::path freshFolder() {
    // There is a current test only while one is running, so this has to be called from a test body
    // or SetUp, not from static initialisation.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / (std::string(info->test_suite_name()) + "." + info->name());
    // Leftovers of an earlier run would make checks such as "does not exist yet" fail; a missing
    // folder is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeText(const fs::path& path, const std::string& text) {
    // A file stream does not create folders, so the parents have to exist before it opens the
    // file.
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read right after the call.
    std::ofstream(path, std::ios::binary) << text;
}

// Restores one environment variable after the test.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied first because the pointer from
    // getenv may become invalid once the variable is changed.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which differs from having been set
        // to an empty string.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = freshFolder();
        root_ = dir_ / "root";
        writeText(root_ / "res/DrawDemo/x.plist", "plist");
        writeText(root_ / "res/sounds/btn.mp3", "mp3");
        writeText(root_ / "top.txt", "top");
        writeText(dir_ / "outside.txt", "secret");
        files_ = std::make_unique<FileSystem>(root_.string());
        files_->addSearchPath("res");
    }

    fs::path dir_, root_;
    std::unique_ptr<FileSystem> files_;
};

}  // namespace

TEST_F(FileSystemTest, LooksUpUnderTheRootThenUnderRes) {
    // The empty entry stands for the root itself and is there without being added; "res" is stored
    // with a trailing slash.
    EXPECT_EQ(files_->searchPaths(), (std::vector<std::string>{"", "res/"}));
    EXPECT_EQ(files_->readFile("res/DrawDemo/x.plist"), "plist");  // under the root
    EXPECT_EQ(files_->readFile("DrawDemo/x.plist"), "plist");      // through "res"
    EXPECT_EQ(files_->readFile("sounds/btn.mp3"), "mp3");
    EXPECT_EQ(files_->readFile("top.txt"), "top");
    EXPECT_TRUE(files_->exists("sounds/btn.mp3"));
    EXPECT_EQ(fs::path(files_->fullPathForFilename("sounds/btn.mp3")), root_ / "res/sounds/btn.mp3");
    EXPECT_FALSE(files_->exists("res"));  // a folder is no file
    EXPECT_FALSE(files_->readFile("sounds/none.mp3"));
    EXPECT_EQ(files_->fullPathForFilename("sounds/none.mp3"), "");
}

TEST_F(FileSystemTest, SearchPathsInFrontWinAndAreNotRepeated) {
    writeText(root_ / "alt/top.txt", "alt");
    // The flag puts the new path ahead of the root entry, so "alt/top.txt" hides the "top.txt"
    // that lies directly under the root.
    files_->addSearchPath("alt", true);
    // This path is already listed as "res/", so adding it again changes neither the list nor its
    // order.
    files_->addSearchPath("res");
    EXPECT_EQ(files_->searchPaths(), (std::vector<std::string>{"alt/", "", "res/"}));
    EXPECT_EQ(files_->readFile("top.txt"), "alt");
}

TEST_F(FileSystemTest, NamesLeavingTheRootAreRefusedAndLogged) {
    const std::string absolute = (root_ / "top.txt").string();
    // Names are judged by their text, not by where they lead: "../root/top.txt" and
    // "res/../top.txt" would resolve to an existing file inside the root and are refused all the
    // same. The length 12 keeps the part behind the embedded null; without it the string would end
    // as the valid "top.txt".
    const std::string refused[] = {absolute,
                                   "/etc/passwd",
                                   "..",
                                   "../outside.txt",
                                   "../root/top.txt",
                                   "a/../b",
                                   "res/../../outside.txt",
                                   "res/../top.txt",
                                   "res/DrawDemo/..",
                                   std::string("top.txt\0.png", 12),
                                   ""};
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        engine::ScopedLogCapture log;
        EXPECT_EQ(files_->fullPathForFilename(name), "");
        EXPECT_FALSE(files_->readFile(name));
        // One refusal comes from the path lookup and one from the read. The capture is created
        // anew for each name, so the counts do not add up.
        EXPECT_EQ(log.count("refused"), 2u);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().front().tag, "files");
    }
    engine::ScopedLogCapture log;
    files_->addSearchPath("..");
    files_->addSearchPath("/tmp");
    // Both additions were refused, which leaves the root entry and "res/".
    EXPECT_EQ(files_->searchPaths().size(), 2u);
    EXPECT_EQ(log.count("refused"), 2u);
    // Names that merely contain dots stay allowed.
    EXPECT_TRUE(engine::isConfinedRelativePath("a/..b/c..d/./x"));
}

TEST(WritablePathTest, XdgDataHomeCountsOnlyWhenAbsolute) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG value wins, and a trailing slash is not doubled. An empty, relative or unset
    // one falls back to ".local/share" under home. If home is not absolute either, as with "rel"
    // and "rel", the result is empty.
    const Case cases[] = {
        {"/data", "/home/u", "/data/drawing-lessons"},
        {"/data/", "/home/u", "/data/drawing-lessons"},
        {"", "/home/u", "/home/u/.local/share/drawing-lessons"},
        {"relative/data", "/home/u", "/home/u/.local/share/drawing-lessons"},
        {nullptr, "/home/u/", "/home/u/.local/share/drawing-lessons"},
        {nullptr, "", ""},
        {"rel", "rel", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Building a std::string from a null pointer is undefined, so unset values are replaced by
        // a readable text.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(engine::defaultWritablePath(c.xdg, c.home), c.expected);
    }
}

TEST(WritablePathTest, DefaultComesFromTheEnvironmentAndIsCreatedOnDemand) {
    const fs::path home = freshFolder();
    // The relative XDG value must be ignored, so the result has to come from HOME, which points
    // into the test folder and keeps the real home untouched.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
    ScopedEnv homeVar("HOME", home.c_str());
    FileSystem files;
    const fs::path expected = home / ".local/share/drawing-lessons";
    // Constructing the object creates nothing; the folder appears when writablePath is asked for.
    EXPECT_FALSE(fs::exists(expected));
    // Appending an empty element gives the expected path its trailing slash, and path comparison
    // treats "x" and "x/" as different.
    EXPECT_EQ(fs::path(files.writablePath()), expected / "");
    EXPECT_TRUE(fs::is_directory(expected));
}

// A relative --data-dir is kept as an absolute path: the paths handed out reach loaders
// that would take a relative path for a resource name.
TEST(WritablePathTest, ARelativeFolderIsKeptAbsolute) {
    FileSystem files;
    // Unlike a resource name, this folder may contain ".."; it is resolved to "data-rel" under the
    // current folder.
    files.setWritablePath("some/../data-rel");
    const fs::path expected = fs::current_path() / "data-rel" / "";
    EXPECT_EQ(fs::path(files.writableFilePath("1.png")), expected / "1.png");
    // This folder lies outside the per-test folder, so nothing else would remove it.
    fs::remove_all(fs::current_path() / "data-rel");
}

TEST_F(FileSystemTest, WritableFilesAreWrittenListedAndRemoved) {
    // The folder is two levels deep so that "../victim.txt" names a real file one level above it,
    // still inside the test's own folder.
    const fs::path data = dir_ / "data/nested";
    files_->setWritablePath(data.string());
    EXPECT_FALSE(files_->writableFileExists("1.png"));
    ASSERT_TRUE(files_->writeWritableFile("1.png", "12345"));
    // Writing no bytes counts as success and leaves a file of size 0, which is listed below.
    ASSERT_TRUE(files_->writeWritableFile("2.png", ""));
    fs::create_directories(data / "folder");
    EXPECT_TRUE(files_->writableFileExists("1.png"));
    EXPECT_EQ(files_->readWritableFile("1.png"), "12345");

    const auto listed = files_->listWritableFiles();
    ASSERT_EQ(listed.size(), 2u);  // the folder is not listed
    EXPECT_EQ(listed[0].name, "1.png");
    EXPECT_EQ(listed[0].size, 5u);
    EXPECT_EQ(listed[1].name, "2.png");
    EXPECT_EQ(listed[1].size, 0u);

    EXPECT_TRUE(files_->removeWritableFile("1.png"));
    // Removing a file that is already gone reports false.
    EXPECT_FALSE(files_->removeWritableFile("1.png"));
    EXPECT_FALSE(files_->writableFileExists("1.png"));

    engine::ScopedLogCapture log;
    writeText(dir_ / "data/victim.txt", "keep");
    EXPECT_FALSE(files_->removeWritableFile("../victim.txt"));
    EXPECT_FALSE(files_->writeWritableFile("/tmp/x", "x"));
    EXPECT_EQ(files_->writableFilePath("a/../../victim.txt"), "");
    EXPECT_TRUE(fs::exists(dir_ / "data/victim.txt"));
    // The removal, the write and the path lookup above log one refusal each.
    EXPECT_EQ(log.count("refused"), 3u);
}
