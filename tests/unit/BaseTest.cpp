/*
 * Checks reference counting with the autorelease pool, affine transforms, atomic file replacement
 * and log capture. Lifetimes are watched through a small counted type that changes an integer
 * owned by the test, so destruction can be seen without touching a freed object. The file test
 * judges by what is on disk afterwards: the contents of the target and the number of entries in
 * its folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AffineTransform.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {

// The counter is held by pointer, so it has to outlive the objects. The tests declare it before
// the pool for that reason.
struct Counted : Ref {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    bool init(bool ok) { return ok; }
    int* alive_;
};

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
    kept->autorelease();
    dropped->autorelease();
    // There are now two references, one that the pool will drop and this one. The drain therefore
    // destroys just the other object.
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
    EXPECT_EQ(finishCreate(good, good->init(true)), good);
    EXPECT_TRUE(pool.contains(good));
    auto* bad = new Counted(&alive);
    // A failed object is destroyed at once, without waiting for the pool, so the count is already
    // back to 1 before the drain.
    EXPECT_EQ(finishCreate(bad, bad->init(false)), nullptr);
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
        // One reference each for the pool, held and copy. The end of the block takes away copy and
        // the drain takes away the pool's.
        EXPECT_EQ(obj->referenceCount(), 3u);
    }
    pool.drain();
    EXPECT_EQ(alive, 1);
    held = RefPtr<Counted>();
    EXPECT_EQ(alive, 0);
}

TEST(AffineTransformTest, ComposeAndInvertRoundTrip) {
    // The rightmost transform is applied first.
    const auto t = AffineTransform::translation(10, 20) * AffineTransform::rotationClockwise(90) *
                   AffineTransform::scaling(2, 3);
    const Vec2 p = t.apply(Vec2{1, 1});
    // scale -> (2, 3); clockwise 90 -> (3, -2); translate -> (13, 18)
    EXPECT_NEAR(p.x, 13.0f, 1e-4f);
    EXPECT_NEAR(p.y, 18.0f, 1e-4f);
    const Vec2 back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 1.0f, 1e-4f);
    // A quarter turn swaps the sides of the box, from 4 by 2 to 2 by 4.
    const Rect box = AffineTransform::rotationClockwise(90).apply(Rect(0, 0, 4, 2));
    EXPECT_NEAR(box.size.width, 2.0f, 1e-4f);
    EXPECT_NEAR(box.size.height, 4.0f, 1e-4f);
}

TEST(AtomicFileTest, ReplacesWholeFileAndLeavesNoTemporaries) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("dl-atomic-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto target = (dir / "settings.json").string();
    ASSERT_TRUE(writeFileAtomically(target, "old", 3));
    ASSERT_TRUE(writeFileAtomically(target, "newer", 5));
    EXPECT_EQ(readAll(target), "newer");
    {
        AtomicFileWriter abandoned(target);
        ASSERT_TRUE(abandoned.ok());
        abandoned.write("partial", 7);
        // destroyed without commit: the old file stays
    }
    EXPECT_EQ(readAll(target), "newer");
    // Just the target is left: neither the finished writes nor the abandoned one may leave a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    std::string error;
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "x.png").string(), "x", 1, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

TEST(LogTest, CaptureCollectsTaggedLines) {
    ScopedLogCapture capture;
    DL_LOGW("files", "refused path %s", "../etc");
    // The match is on the finished text, after the format arguments have been filled in.
    EXPECT_EQ(capture.count("refused path ../etc"), 1u);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].tag, "files");
}
