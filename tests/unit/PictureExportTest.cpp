// Exported drawings on the desktop: where the pictures folder is, the copies' names, and
// that a copy never replaces anything and leaves the saved drawing as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/host/DesktopHostCalls.h"
#include "engine/host/PictureExport.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Empties whatever an earlier run left, since a leftover copy would take a name and shift the
// numbers the tests expect. Each test passes a name of its own, so no two share a folder.
fs::path freshFolder(const std::string& name) {
    fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / ("PictureExportTest." + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next line reads it. The parent folder must exist already.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

TEST(PictureExportTest, ThePicturesFolderComesFromXdgUserDirThenUserDirsThenHome) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        // No value stands for a program that gives no answer, which sends the search on to
        // user-dirs.dirs.
        std::optional<std::string> xdgUserDir;
        std::map<std::string, std::string> files;
        std::string expected;
    };
    // An answer equal to the home folder counts as not set: "$HOME/" becomes "/home/a/", which is
    // home itself, so the result is "/home/a/Pictures". Line ends and closing slashes are dropped,
    // as "/data/pics/" gives "/data/pics". Without a home and without an answer the result is
    // empty.
    const Case cases[] = {
        {"xdg-user-dir answers", {{"HOME", "/home/a"}}, "/home/a/Bilder\n", {}, "/home/a/Bilder"},
        {"xdg-user-dir answers home: not set", {{"HOME", "/home/a"}}, "/home/a", {}, "/home/a/Pictures"},
        {"no xdg-user-dir, user-dirs.dirs", {{"HOME", "/home/a"}}, std::nullopt,
         {{"/home/a/.config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n"}},
         "/home/a/Fotos"},
        {"XDG_CONFIG_HOME", {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/cfg"}}, std::nullopt,
         {{"/cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"/data/pics/\"\n"}}, "/data/pics"},
        {"a relative path is not used", {{"HOME", "/home/a"}}, std::nullopt,
         {{"/home/a/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"pics\"\n"}}, "/home/a/Pictures"},
        {"unquoted is not used", {{"HOME", "/home/a"}}, std::nullopt,
         {{"/home/a/.config/user-dirs.dirs", "XDG_PICTURES_DIR=$HOME/x\n"}}, "/home/a/Pictures"},
        {"pictures set to home", {{"HOME", "/home/a"}}, std::nullopt,
         {{"/home/a/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n"}}, "/home/a/Pictures"},
        {"nothing: ~/Pictures", {{"HOME", "/home/a/"}}, std::nullopt, {}, "/home/a/Pictures"},
        {"xdg-user-dir says something relative", {{"HOME", "/home/a"}}, "Pictures", {}, "/home/a/Pictures"},
        {"no home at all", {}, std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PicturesFolderSources sources;
        sources.environment = [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        sources.xdgUserDir = [&] { return c.xdgUserDir; };
        // Only the exact path listed in the case has a text, so the cases also check which path is
        // asked for: with XDG_CONFIG_HOME at "/cfg", that is "/cfg/user-dirs.dirs".
        sources.readFile = [&](const std::string& path) -> std::optional<std::string> {
            auto it = c.files.find(path);
            return it == c.files.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(picturesFolder(sources), c.expected);
    }
}

TEST(PictureExportTest, NamesCarryTheSaveDateAndTheNumber) {
    std::tm day{};
    // std::tm counts years from 1900 and months from 0, so 127, 0 and 2 mean 2 January 2027.
    day.tm_year = 2027 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 2;
    day.tm_hour = 12;
    // mktime reads the fields as local time, and noon is far from midnight on both sides.
    const std::time_t noon = std::mktime(&day);
    EXPECT_EQ(exportFileName(noon, 7), "Drawing 2027-01-02 no 7.png");
    // The third argument is the try: it appears in brackets from the second on, and the first try
    // has none.
    EXPECT_EQ(exportFileName(noon, 12, 2), "Drawing 2027-01-02 no 12 (2).png");
}

TEST(PictureExportTest, ACopyNeverReplacesAnythingAndLeavesTheDrawingAsItWas) {
    const fs::path dir = freshFolder("NeverReplaces");
    const fs::path saved = dir / "3.png";
    writeFile(saved, "picture three");
    // The copy's name takes its date from the saved file, not from the moment of copying, so the
    // file's times are set to a known value.
    struct utimbuf times{1798887600, 1798887600};  // 2027-01-02 noon UTC
    ASSERT_EQ(utime(saved.c_str(), &times), 0);
    const fs::path out = dir / "Pictures" / "Drawing Lessons";  // made on the first copy
    const std::string first = exportFileName(1798887600, 3);

    const ExportOutcome a = copyPictureInto(saved.string(), 3, out.string());
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.path, (out / first).string());
    EXPECT_EQ(readAll(a.path), "picture three");

    // Something else already has the next names: a file, a folder, a link to nothing.
    writeFile(out / exportFileName(1798887600, 3, 2), "someone else's");
    fs::create_directory(out / exportFileName(1798887600, 3, 3));
    // A check that follows links would take this name for free, and writing through the link would
    // create "nowhere".
    fs::create_symlink(dir / "nowhere", out / exportFileName(1798887600, 3, 4));
    const ExportOutcome b = copyPictureInto(saved.string(), 3, out.string());
    ASSERT_TRUE(b.ok) << b.error;
    // The first copy holds the plain name and the three entries above hold 2, 3 and 4, so the
    // second copy gets 5.
    EXPECT_EQ(b.path, (out / exportFileName(1798887600, 3, 5)).string());
    EXPECT_EQ(readAll(out / first), "picture three");
    EXPECT_EQ(readAll(out / exportFileName(1798887600, 3, 2)), "someone else's");
    EXPECT_TRUE(fs::is_directory(out / exportFileName(1798887600, 3, 3)));
    EXPECT_TRUE(fs::is_symlink(out / exportFileName(1798887600, 3, 4)));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    EXPECT_EQ(readAll(saved), "picture three") << "copied, never moved";
    // The modification time must survive the copying too, as later copies are named by it.
    struct stat info{};
    ASSERT_EQ(stat(saved.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1798887600);
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-dl-"), std::string::npos) << "no temporary left";
}

TEST(PictureExportTest, FailuresAreToldAndLeaveNothingBehind) {
    const fs::path dir = freshFolder("Failures");
    struct Case {
        const char* what;
        fs::path source;
        fs::path folder;
    };
    writeFile(dir / "1.png", "one");
    writeFile(dir / "a-file", "in the way");
    // This source exists and has a picture's name, but it is a folder, so finding the path is not
    // enough for a copy.
    fs::create_directory(dir / "2.png");
    const Case cases[] = {
        {"no such drawing", dir / "9.png", dir / "out"},
        {"the drawing is a folder", dir / "2.png", dir / "out"},
        {"the folder is a file", dir / "1.png", dir / "a-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportOutcome o = copyPictureInto(c.source.string(), 1, c.folder.string());
        EXPECT_FALSE(o.ok);
        EXPECT_FALSE(o.error.empty());
    }
    // The target folder may or may not have been made before the failure; either is accepted as
    // long as nothing lies in it.
    EXPECT_FALSE(fs::exists(dir / "out") && !fs::is_empty(dir / "out"));
    EXPECT_EQ(readAll(dir / "a-file"), "in the way");
}

TEST(PictureExportTest, TheDesktopHostExportsByNumberAndRefusesAnythingElse) {
    const fs::path dir = freshFolder("Host");
    writeFile(dir / "4.png", "four");
    std::vector<std::pair<std::string, int>> asked;
    // The export service notes each request and then passes it on to the real exporter, so the
    // test sees both whether the host asked and whether a copy came of it.
    DesktopHostCalls host(DesktopHostCalls::Services{
        [](const std::string&) { return true; }, [] { return std::string("en"); },
        [&](const std::string& path, int number) {
            asked.emplace_back(path, number);
            return exportInto((dir / "out").string())(path, number);
        }});
    const HostMethod method{"any/Host", kHostExportPicture, kHostExportPictureSignature};
    struct Case {
        const char* number;
        bool exported;
    };
    // Only a whole, positive number that fits an int gets through: "4x" has text after its digits,
    // and 99999999999 is above 2147483647, the largest 32-bit int.
    for (const Case c : {Case{"4", true}, Case{"", false}, Case{"4x", false}, Case{"-4", false}, Case{"0", false},
                         Case{"99999999999", false}}) {
        SCOPED_TRACE(c.number);
        asked.clear();
        const std::array<std::string, 2> args{(dir / "4.png").string(), c.number};
        const HostCallResult r = host.callStatic(method, args);
        // A refused number still ends as Done; the caller learns of the refusal from the text,
        // which is empty or absent instead of the copy's path.
        EXPECT_EQ(r.status, HostCallStatus::Done);
        EXPECT_EQ(asked.size(), c.exported ? 1u : 0u);
        EXPECT_EQ(!r.text.value_or("").empty(), c.exported);
    }
    const std::array<std::string, 1> one{"x"};
    // The name alone does not select the method: with a signature of one string instead of two
    // arguments, the host reports it as missing.
    EXPECT_EQ(host.callStatic({"any/Host", kHostExportPicture, "(Ljava/lang/String;)Ljava/lang/String;"}, one).status,
              HostCallStatus::MethodMissing);
}

TEST(PictureExportTest, TheSystemSourcesFindTheUsersPicturesFolder) {
    const fs::path home = freshFolder("System");
    fs::create_directories(home / "cfg");
    writeFile(home / "cfg" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Mine\"\n");
    const char* oldHome = std::getenv("HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // The values are copied before setenv runs, because it may invalidate the pointers getenv
    // gave. After that the pointers only tell whether a variable was set at all.
    const std::string savedHome = oldHome ? oldHome : "", savedConfig = oldConfig ? oldConfig : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    // The same answer with the xdg-user-dir program (which reads that file) and without it.
    EXPECT_EQ(picturesFolder(systemPicturesFolderSources()), (home / "Mine").string());
    // The environment belongs to the whole process, so later tests would see this home. A variable
    // that was not set is removed again, not left as an empty text, which getenv would report as
    // set.
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
}
