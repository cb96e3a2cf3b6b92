/*
 * Exercises the engine's base layer: reference counting with autorelease pools, affine transforms,
 * files replaced through a temporary, and log capture. The reference tests watch a counter of live
 * objects, so a destruction that comes too early or too late shows as a wrong number. The file
 * tests work in folders under the system's temporary folder, named after the process and removed
 * at the end. Those about keeping a target put several kinds of directory entry under the wanted
 * name, then check that the entry is untouched and that no temporary is left.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {

// Adds one to the test's counter when built and takes one off when destroyed. The counter must
// outlive the object, so tests declare it before the pool.
struct Counted : Ref {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    // Returns the given result, so a test can choose whether creation succeeds.
    bool init(bool ok) { return ok; }
    int* alive_;
};

// Binary mode gives the exact bytes. A file that cannot be opened reads as an empty string, so
// tests that care compare with known text.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(RefTest, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    int alive = 0;
    AutoreleasePool pool;
    auto* kept = new Counted(&alive);
    auto* dropped = new Counted(&alive);
    // autorelease() leaves the creation reference to the pool, which gives it up in drain(). The
    // extra retain() takes kept to 2, so it survives with 1, while dropped goes from 1 to 0.
    kept->autorelease();
    dropped->autorelease();
    kept->retain();
    EXPECT_EQ(alive, 2);
    pool.drain();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(alive, 0);
}

TEST(RefTest, FinishCreateDestroysOnFailedInitialisation) {
    int alive = 0;
    AutoreleasePool pool;
    auto* good = new Counted(&alive);
    // finishCreate() gets the new object and its init() result. On success it returns the same
    // pointer, now owned by the pool, so the caller must not release it.
    EXPECT_EQ(finishCreate(good, good->init(true)), good);
    EXPECT_TRUE(pool.contains(good));
    auto* bad = new Counted(&alive);
    EXPECT_EQ(finishCreate(bad, bad->init(false)), nullptr);
    // The failed object is destroyed at once, without waiting for the drain, so bad must not be
    // used any more.
    EXPECT_EQ(alive, 1);
    pool.drain();
    EXPECT_EQ(alive, 0);
}

TEST(RefTest, RefPtrRetainsAndReleases) {
    int alive = 0;
    AutoreleasePool pool;
    RefPtr<Counted> held;
    {
        auto* obj = new Counted(&alive);
        obj->autorelease();
        held = obj;
        RefPtr<Counted> copy = held;
        // Three owners: the pool's creation reference, held and copy. The end of the block drops
        // copy and the drain drops the pool's share, which leaves held alone.
        EXPECT_EQ(obj->referenceCount(), 3u);
    }
    pool.drain();
    EXPECT_EQ(alive, 1);
    // Assigning an empty pointer releases the old object, here its last reference.
    held = RefPtr<Counted>();
    EXPECT_EQ(alive, 0);
}

TEST(AffineTransformTest, ComposeAndInvertRoundTrip) {
    // The rightmost factor is applied first, so a point is scaled, then turned, then moved.
    const auto t = AffineTransform::translation(10, 20) * AffineTransform::rotationClockwise(90) *
                   AffineTransform::scaling(2, 3);
    const Vec2 p = t.apply(Vec2{1, 1});
    // scale -> (2, 3); clockwise 90 -> (3, -2); translate -> (13, 18)
    EXPECT_NEAR(p.x, 13.0f, 1e-4f);
    EXPECT_NEAR(p.y, 18.0f, 1e-4f);
    // The inverse undoes the steps in the opposite order. The small tolerance allows for float
    // rounding in the rotation.
    const Vec2 back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 1.0f, 1e-4f);
    // Applied to a rectangle, a transform gives the upright box around the result: a quarter turn
    // makes 4 by 2 into 2 by 4.
    const Rect box = AffineTransform::rotationClockwise(90).apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.size.width, 2.0f, 1e-4f);
    EXPECT_NEAR(box.size.height, 4.0f, 1e-4f);
}

TEST(AtomicFileTest, ReplacesWholeFileAndLeavesNoTemporaries) {
    const auto dir = std::filesystem::temp_directory_path() / ("dl-atomic-" + std::to_string(::getpid()));
    // A run that was cut short may have left this folder behind if the process number comes round
    // again.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto target = (dir / "settings.json").string();
    ASSERT_TRUE(writeFileAtomically(target, "old", 3));
    ASSERT_TRUE(writeFileAtomically(target, "newer", 5));
    EXPECT_EQ(readAll(target), "newer");
    {
        // Without commit() the target is not touched, and the destructor has to remove the
        // temporary.
        AtomicFileWriter abandoned(target);
        ASSERT_TRUE(abandoned.ok());
        abandoned.write("partial", 7);
        // destroyed without commit: the old file stays
    }
    EXPECT_EQ(readAll(target), "newer");
    // One entry, the target itself: neither the two finished writes nor the abandoned one left a
    // temporary.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    std::string error;
    // The parent folder does not exist. The write fails with a message and does not create it.
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "x.png").string(), "x", 1, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

namespace {

namespace fs = std::filesystem;

// Gives an empty folder, cleared first if it exists. The process number keeps parallel runs apart;
// within one run each test needs its own name, or it would wipe another's files.
fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("dl-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory order is unspecified, so names are sorted to be comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A Unix socket at dir/name (bound from inside the folder: socket paths are short).
bool makeSocket(const fs::path& dir, const std::string& name) {
    const fs::path back = fs::current_path();
    // This changes the folder of the whole process, so it is put back before returning, also when
    // the bind fails.
    fs::current_path(dir);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and its last byte is never written, so the name always ends in a
    // zero.
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor leaves the socket's entry on disk, and that entry is what the tests
    // need.
    if (fd >= 0) ::close(fd);
    fs::current_path(back);
    return bound;
}

}  // namespace

TEST(AtomicFileTest, KeepingTheTargetNeverReplacesAnythingOfThatName) {
    const fs::path dir = freshFolder("atomic-keep");
    const fs::path elsewhere = dir / "elsewhere.txt";
    std::ofstream(elsewhere) << "someone's";
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;  // puts the entry at the path
        fs::file_type type;
    };
    // The dangling link matters most: a check that follows links would report its name as free.
    const Case cases[] = {
        {"a file", [](const fs::path& p) { return static_cast<bool>(std::ofstream(p) << "old"); }, fs::file_type::regular},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, fs::file_type::directory},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, fs::file_type::fifo},
        {"a socket", [&dir](const fs::path& p) { return makeSocket(dir, p.filename().string()); }, fs::file_type::socket},
        {"a link", [&elsewhere](const fs::path& p) { fs::create_symlink(elsewhere, p); return true; },
         fs::file_type::symlink},
        {"a link to nothing", [&dir](const fs::path& p) { fs::create_symlink(dir / "gone", p); return true; },
         fs::file_type::symlink},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new number per case, 1.png to 6.png, so that no case meets the entry of an earlier
        // one.
        const fs::path target = dir / (std::to_string(++n) + ".png");
        ASSERT_TRUE(c.make(target)) << c.what;
        AtomicFileWriter writer(target.string(), ExistingTarget::Keep);
        // A taken name does not stop the writer from opening or writing. The refusal comes at
        // commit(), so callers must check its result.
        ASSERT_TRUE(writer.ok()) << c.what;
        EXPECT_TRUE(writer.write("new", 3));
        EXPECT_FALSE(writer.commit()) << c.what << " keeps its name";
        EXPECT_TRUE(writer.targetTaken()) << c.what;
        EXPECT_NE(writer.error().find("is taken"), std::string::npos) << writer.error();
        // symlink_status() looks at the entry itself; status() would follow a link and report its
        // target.
        EXPECT_EQ(fs::symlink_status(target).type(), c.type) << c.what << " is still there, as it was";
        // Only the regular file has text to compare, and opening the FIFO for reading would wait
        // for a writer.
        if (c.type == fs::file_type::regular) {
            EXPECT_EQ(readAll(target), "old");
        }
    }
    EXPECT_EQ(readAll(elsewhere), "someone's") << "nothing is written through a link";
    // Counts by the form of the name, as the folder rightly still holds the entries made above.
    const auto temporaries = [&dir] {
        const auto names = namesIn(dir);
        return std::count_if(names.begin(), names.end(), [](const std::string& s) { return isAtomicTemporaryName(s); });
    };
    EXPECT_EQ(temporaries(), 0) << "a failed commit leaves no temporary file";

    // A free name is taken; the replacing form still replaces.
    std::string error;
    EXPECT_TRUE(writeFileAtomically((dir / "free.png").string(), "fresh", 5, &error, ExistingTarget::Keep)) << error;
    EXPECT_EQ(readAll(dir / "free.png"), "fresh");
    // The file just written counts as taken too, whoever made it.
    EXPECT_FALSE(writeFileAtomically((dir / "free.png").string(), "again", 5, &error, ExistingTarget::Keep));
    EXPECT_EQ(readAll(dir / "free.png"), "fresh");
    EXPECT_TRUE(writeFileAtomically((dir / "free.png").string(), "again", 5));
    EXPECT_EQ(readAll(dir / "free.png"), "again");
    EXPECT_EQ(temporaries(), 0);
    fs::remove_all(dir);
}

TEST(AtomicFileTest, EachWayOfMovingWithoutReplacingKeepsWhatHasTheName) {
    const fs::path dir = freshFolder("move-keep");
    std::ofstream(dir / "elsewhere.txt") << "someone's";
    // No expected types here: the loop notes each entry's type before the move and compares it
    // afterwards.
    const std::vector<std::pair<const char*, std::function<bool(const fs::path&)>>> squatters = {
        {"a file", [](const fs::path& p) { return static_cast<bool>(std::ofstream(p) << "old"); }},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a socket", [&dir](const fs::path& p) { return makeSocket(dir, p.filename().string()); }},
        {"a link", [&dir](const fs::path& p) { fs::create_symlink(dir / "elsewhere.txt", p); return true; }},
        {"a link to nothing", [&dir](const fs::path& p) { fs::create_symlink(dir / "gone", p); return true; }},
    };
    // Each way is asked for by name, so the fallbacks are tested even where the best one works.
    const std::pair<const char*, MoveWay> ways[] = {
        {"best", MoveWay::Best}, {"hard link", MoveWay::HardLink}, {"look, then rename", MoveWay::LookThenRename}};
    int n = 0;
    for (const auto& [wayName, way] : ways) {
        for (const auto& [what, make] : squatters) {
            // The counter runs on across all ways, so each move gets a target name not used
            // before.
            const fs::path from = dir / "new.tmp", to = dir / (std::to_string(++n) + ".png");
            std::ofstream(from) << "new";
            ASSERT_TRUE(make(to)) << what;
            const fs::file_type before = fs::symlink_status(to).type();
            // Taken is a separate outcome from Failed, so a caller can try another name. The error
            // pointer may be null.
            EXPECT_EQ(moveWithoutReplacing(from.string(), to.string(), nullptr, way), MoveOutcome::Taken)
                << wayName << ", " << what;
            EXPECT_EQ(fs::symlink_status(to).type(), before) << wayName << ", " << what << " stays";
            EXPECT_EQ(readAll(from), "new") << wayName << ": the moved file stays where it was";
            fs::remove(from);
        }
        const fs::path from = dir / "new.tmp", to = dir / (std::string("free-") + std::to_string(++n) + ".png");
        std::ofstream(from) << "new";
        std::string error;
        EXPECT_EQ(moveWithoutReplacing(from.string(), to.string(), &error, way), MoveOutcome::Moved) << wayName << error;
        EXPECT_EQ(readAll(to), "new") << wayName;
        // A move by hard link gives the file two names for a moment, so the old one has to be
        // removed.
        EXPECT_FALSE(fs::exists(from)) << wayName << ": one name is left";
        // A missing source is a failure with a message, even though the target name is free.
        EXPECT_EQ(moveWithoutReplacing((dir / "absent").string(), (dir / "x.png").string(), &error, way),
                  MoveOutcome::Failed)
            << wayName;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(readAll(dir / "elsewhere.txt"), "someone's") << "nothing is written through a link";
    fs::remove_all(dir);
}

TEST(AtomicFileTest, StartUpCleanupRemovesOnlyTheWritersOwnTemporaries) {
    const fs::path dir = freshFolder("atomic-leftovers");
    // A write in progress: its temporary has the writer's own form.
    AtomicFileWriter pending((dir / "settings.json").string());
    ASSERT_TRUE(pending.ok());
    std::vector<std::string> before = namesIn(dir);
    // The target does not exist before a commit, so the only entry is the temporary.
    ASSERT_EQ(before.size(), 1u);
    const std::string pendingName = before.front();
    EXPECT_TRUE(isAtomicTemporaryName(pendingName)) << pendingName;

    std::ofstream(dir / "7.png.tmp-dl-Ab12Cd") << "left by a killed save";
    std::ofstream(dir / "elsewhere.txt") << "someone's";
    // Near misses of the temporary's form, a target name followed by ".tmp-dl-" and six letters or
    // digits. The cleanup must leave them all.
    const std::vector<std::string> kept = {
        "photo.jpg.tmp-Ab12Cd",     // another program's temporary of a common form
        "notes.tmp-dl-Ab12C",       // five characters
        "notes.tmp-dl-Ab12C_",      // not mkstemp's alphabet
        "notes.tmp-dl-Ab12Cde",     // seven
        ".tmp-dl-Ab12Cd",           // no target name
        "settings.json",
    };
    for (const std::string& name : kept) std::ofstream(dir / name) << "keep";
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.tmp-dl-Ab12Cd");  // a link, not a file of ours
    fs::create_directory(dir / "folder.tmp-dl-Ab12Cd");
    // The link, the folder and this FIFO have matching names but are not regular files, so they
    // stay too.
    ASSERT_EQ(::mkfifo((dir / "fifo.tmp-dl-Ab12Cd").c_str(), 0644), 0);

    // The two are the killed save's file and the temporary of the writer still open above. A live
    // temporary is not spared, so the cleanup belongs before the first save.
    EXPECT_EQ(removeLeftoverTemporaries(dir.string()), 2);
    std::vector<std::string> expected = kept;
    for (const char* name : {"elsewhere.txt", "link.tmp-dl-Ab12Cd", "folder.tmp-dl-Ab12Cd", "fifo.tmp-dl-Ab12Cd"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir), expected) << pendingName << " and 7.png.tmp-dl-Ab12Cd go, nothing else";
    EXPECT_EQ(readAll(dir / "elsewhere.txt"), "someone's");
    // The name check looks at the text alone: none of these needs to exist, and digits and both
    // letter cases are accepted.
    for (const char* name : {"7.png.tmp-dl-Ab12Cd", "x.png.tmp-dl-000000", "settings.json.tmp-dl-zZ9aA0"})
        EXPECT_TRUE(isAtomicTemporaryName(name)) << name;
    fs::remove_all(dir);
}

TEST(LogTest, CaptureCollectsTaggedLines) {
    ScopedLogCapture capture;
    // The tag is kept apart from the message, and count() looks for the text after the arguments
    // are filled in.
    DL_LOGW("files", "refused path %s", "../etc");
    EXPECT_EQ(capture.count("refused path ../etc"), 1u);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].tag, "files");
}
