// Texture and sprite-frame caches, PNG writing and label layout, without a GPU.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/PictureWarmUp.h"
#include "engine/scene/Label.h"

namespace engine {
namespace {

// Exercises picture loading, caching, atlas frames, PNG writing and text layout against real files
// in a throwaway folder. The fixture builds a FileSystem over that folder and a TextureCache over
// the FileSystem, then installs a Context pointing at both, so tests can also use code that is
// handed neither. Asynchronous loads decode elsewhere and finish through `mainQueue`, which
// nothing pumps by itself: a test must call `runPending()` before it sees a result. Objects from
// the caches may also be held by `pool`, so tests that count references or expect unused pictures
// to go drain it first.
class AssetCacheTest : public ::testing::Test {
protected:
    // Each test works in a folder named after itself and emptied first, so neither another test
    // nor an earlier run can leave it a picture. `res` becomes a search path, which lets "pen.png"
    // and "res/pen.png" name one file. The context is installed last, once its pointers are filled
    // in.
    void SetUp() override {
        root = std::filesystem::path(DL_TEST_BINARY_DIR) / "asset-cache-test" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res" / "ui");
        std::filesystem::create_directories(root / "data");
        files = std::make_unique<FileSystem>(root.string());
        files->addSearchPath("res");
        files->setWritablePath((root / "data").string());
        textures = std::make_unique<TextureCache>(files.get(), &mainQueue);
        context.files = files.get();
        context.textures = textures.get();
        context.mainQueue = &mainQueue;
        scoped = std::make_unique<ScopedContext>(context);
    }
    // The cache goes first, while the context is still installed and the FileSystem and queue it
    // points to are alive. Left to member destruction, which runs in reverse order of declaration,
    // `scoped` would go before `textures`.
    void TearDown() override {
        textures.reset();
        scoped.reset();
    }

    // The folder must exist already. A failed ASSERT here returns from this helper only; the
    // calling test is marked failed but runs on.
    void writePng(const std::filesystem::path& path, int w, int h, Color4B c = {10, 20, 30, 40}) {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
        std::string error;
        ASSERT_TRUE(writePngFile(path.string(), image, &error)) << error;
    }

    std::filesystem::path root;
    // Declared ahead of the queue and the caches, so it is destroyed after them.
    AutoreleasePool pool;
    MainThreadQueue mainQueue;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<TextureCache> textures;
    // Holds plain pointers and owns nothing; the objects behind them are declared above, so they
    // outlive it.
    Context context;
    std::unique_ptr<ScopedContext> scoped;
};

TEST_F(AssetCacheTest, LoadsOncePerFileAndRetriesMissingPictures) {
    writePng(root / "res" / "pen.png", 6, 4);
    Texture2D* a = textures->addImage("res/pen.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->contentSize(), Size(6, 4));
    EXPECT_EQ(textures->addImage("pen.png"), a) << "both names resolve to the same file";
    EXPECT_EQ(textures->size(), 1u);

    ScopedLogCapture log;
    EXPECT_EQ(textures->addImage("late.png"), nullptr);
    EXPECT_TRUE(log.contains("late.png"));
    // The file appears only after the failed request, so the second call has to look at the disk
    // again.
    writePng(root / "res" / "late.png", 2, 2);
    EXPECT_NE(textures->addImage("late.png"), nullptr) << "a miss is not cached";

    // This file is found but cannot be decoded, which must give null just as a missing one does.
    std::ofstream(root / "res" / "broken.png") << "not a picture";
    EXPECT_EQ(textures->addImage("broken.png"), nullptr);

    // After the drain two references remain, the cache's and `kept`; removing the key leaves one.
    RefPtr<Texture2D> kept(a);
    pool.drain();
    // Removed under the short name and looked up under the long one: both reach the same entry.
    textures->removeTextureForKey("pen.png");
    EXPECT_EQ(textures->textureForKey("res/pen.png"), nullptr);
    EXPECT_EQ(kept->referenceCount(), 1u) << "sprites keep what the cache dropped";
    // `kept` still holds the old texture, so a new one cannot reuse its address and comparing
    // pointers is reliable.
    EXPECT_NE(textures->addImage("pen.png"), kept.get()) << "loaded afresh after removal";
}

// The absolute path of a file in the writable folder serves as its name in the cache, for loading,
// lookup and removal alike.
TEST_F(AssetCacheTest, SavedDrawingsLoadByFullPathButNothingElseOutsideTheRoots) {
    const std::string saved = files->writableFilePath("3.png");
    writePng(saved, 3, 3);
    Texture2D* t = textures->addImage(saved);
    ASSERT_NE(t, nullptr);
    textures->removeTextureForKey(saved);
    std::filesystem::remove(saved);
    EXPECT_EQ(textures->textureForKey(saved), nullptr);

    // The picture does exist, so null means that the path was refused: first a full path outside
    // the writable folder, then a relative one that climbs out of `res`.
    writePng(root / "outside.png", 2, 2);
    ScopedLogCapture log;
    EXPECT_EQ(textures->addImage((root / "outside.png").string()), nullptr);
    EXPECT_EQ(textures->addImage("../outside.png"), nullptr);
}

TEST_F(AssetCacheTest, AsyncLoadCompletesOnTheMainThreadQueue) {
    writePng(root / "res" / "big.png", 64, 64);
    Texture2D* first = nullptr;
    Texture2D* second = nullptr;
    bool missingDone = false;
    // The callbacks write to locals by reference, so the queue must be pumped before the test
    // looks at them. The first two requests name the same file while it is still loading and must
    // end up with one texture.
    textures->addImageAsync("big.png", [&](Texture2D* t) { first = t; });
    textures->addImageAsync("res/big.png", [&](Texture2D* t) { second = t; });
    textures->addImageAsync("nope.png", [&](Texture2D* t) { missingDone = (t == nullptr); });
    EXPECT_EQ(first, nullptr) << "never called back inside the request";
    // The number of passes is bounded so that a lost completion fails the test instead of hanging
    // it: 500 passes of 2 ms give a picture that never arrives about one second.
    for (int i = 0; i < 500 && (!first || !missingDone); ++i) {
        mainQueue.runPending();
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    // A failed load still calls back, with null, so a caller waiting for it is not left hanging.
    EXPECT_TRUE(missingDone);
    EXPECT_EQ(textures->textureForKey("big.png"), first);
    EXPECT_EQ(textures->pendingLoads(), 0u);
    // Already cached: the completion still comes through the queue.
    Texture2D* third = nullptr;
    textures->addImageAsync("big.png", [&](Texture2D* t) { third = t; });
    EXPECT_EQ(third, nullptr);
    mainQueue.runPending();
    EXPECT_EQ(third, first);
}

// After a scene change the cache lets go of what nothing shows, keeps what is still
// shown, and keeps preloads while their unused bytes stay within the budget.
TEST_F(AssetCacheTest, UnusedPicturesGoButShownOnesAndPreloadsStay) {
    for (const char* name : {"shown.png", "gone.png", "preload.png"}) writePng(root / "res" / name, 4, 4);
    RefPtr<Texture2D> shown(textures->addImage("shown.png"));
    textures->addImage("gone.png");
    // Like gone.png, nobody holds this one; only being loaded asynchronously marks it as a
    // preload. The callback may be null.
    textures->addImageAsync("preload.png", nullptr);
    textures->waitForDecodes();
    mainQueue.runPending();
    pool.drain();
    ASSERT_EQ(textures->size(), 3u);
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->textureForKey("gone.png"), nullptr);
    EXPECT_EQ(textures->textureForKey("shown.png"), shown.get());
    EXPECT_NE(textures->textureForKey("preload.png"), nullptr) << "cached on purpose";
    // Loaded with `addImage`, this picture has no preload mark to keep it once its last user lets
    // go.
    shown = nullptr;
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->textureForKey("shown.png"), nullptr) << "its scene has gone";

    // Preloads past the budget: the oldest go first.
    const int side = 2048;  // 16 MiB each
    // Three pictures of 2048 x 2048 x 4 bytes make 48 MiB. Dropping the tiny preload.png hardly
    // helps, so big1.png goes too, and the 32 MiB left fit. The test therefore relies on a budget
    // of at least 32 MiB and less than 48.
    for (const char* name : {"big1.png", "big2.png", "big3.png"}) {
        writePng(root / "res" / name, side, side);
        textures->addImageAsync(name, nullptr);
        // Finishing each load before asking for the next fixes their age, which decides who goes
        // first.
        textures->waitForDecodes();
        mainQueue.runPending();
    }
    pool.drain();
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->textureForKey("preload.png"), nullptr);
    EXPECT_EQ(textures->textureForKey("big1.png"), nullptr);
    EXPECT_NE(textures->textureForKey("big2.png"), nullptr);
    EXPECT_NE(textures->textureForKey("big3.png"), nullptr);
}

// A warm-up asks for one picture at a time, passes over what is cached already (and
// leaves it as it is), goes on past a picture that does not load, keeps its own loads as
// preloads until it ends; a load that comes after the end only ends its keeping.
TEST_F(AssetCacheTest, AWarmUpLoadsOneAtATimeAndKeepsItsPicturesUntilItEnds) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"}) writePng(root / "res" / name, 4, 4);
    ASSERT_NE(textures->addImage("b.png"), nullptr);  // cached before, not a preload
    ScopedLogCapture log;
    PictureWarmUp warmUp;
    EXPECT_FALSE(warmUp.started());
    warmUp.start({"a.png", "b.png", "missing.png", "c.png"});
    EXPECT_EQ(warmUp.total(), 4u);
    std::vector<std::size_t> asked;
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_LE(textures->pendingLoads(), 1u) << "frame " << frame;
        // Noted before the queue is pumped. The start asks for a (1); when a arrives, b is counted
        // but skipped and missing.png is asked for (3); its failure leads on to c (4), and then
        // the list is used up.
        asked.push_back(warmUp.requested());
        textures->waitForDecodes();
        mainQueue.runPending();
    }
    EXPECT_EQ(asked, (std::vector<std::size_t>{1, 3, 4, 4, 4, 4}));  // b passed over
    EXPECT_EQ(log.count("missing.png"), 1u);
    for (const char* name : {"a.png", "c.png"}) EXPECT_TRUE(textures->isPreload(name)) << name;
    EXPECT_FALSE(textures->isPreload("b.png"));
    warmUp.start({"d.png"});  // started once only
    EXPECT_EQ(warmUp.total(), 4u);
    // Ending takes away the preload marks but not the pictures, which stay cached until the next
    // clean-up.
    warmUp.end();
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        EXPECT_NE(textures->textureForKey(name), nullptr) << name;
        EXPECT_FALSE(textures->isPreload(name)) << name;
    }

    {
        PictureWarmUp gone;  // ends (with its owner) before its first load has come
        gone.start({"d.png", "e.png"});
    }
    textures->waitForDecodes();
    mainQueue.runPending();
    // The first round delivers d. This second one would deliver e, had d's completion wrongly
    // asked for it.
    textures->waitForDecodes();
    mainQueue.runPending();
    EXPECT_NE(textures->textureForKey("d.png"), nullptr);
    EXPECT_FALSE(textures->isPreload("d.png"));
    EXPECT_EQ(textures->textureForKey("e.png"), nullptr);  // not asked for after the end
    EXPECT_EQ(textures->pendingLoads(), 0u);
}

TEST_F(AssetCacheTest, AtlasFramesLoadSkipBadEntriesAndLeaveWithTheirAtlas) {
    writePng(root / "res" / "ui" / "sheet.png", 64, 32);
    // The sheet is 64 x 32. Frame b would end at 60 + 10 = 70, past the right edge. Frame d is 20
    // x 40 but stored turned, so it covers 40 x 20 from (0, 10) and ends at (40, 30), inside; read
    // unturned it would reach down to 50 and be rejected. Frame a leaves out its original height,
    // which then falls back to its own height of 8.
    std::ofstream(root / "res" / "ui" / "sheet.plist") << R"(<plist version="1.0"><dict>
  <key>texture</key><string>sheet.png</string>
  <key>frames</key><dict>
    <key>a</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>10</integer><key>height</key><integer>8</integer>
      <key>trimX</key><integer>2</integer><key>originalWidth</key><integer>14</integer></dict>
    <key>b</key><dict><key>x</key><integer>60</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>10</integer><key>height</key><integer>8</integer></dict>
    <key>c</key><dict><key>x</key><integer>1.5</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>
    <key>d</key><dict><key>x</key><integer>0</integer><key>y</key><integer>10</integer>
      <key>width</key><integer>20</integer><key>height</key><integer>40</integer><key>rotated</key><true/></dict>
  </dict></dict></plist>)";
    // Uses the same texture and defines a again at another size, to show which atlas a name
    // belongs to.
    std::ofstream(root / "res" / "ui" / "other.plist") << R"(<plist version="1.0"><dict>
  <key>texture</key><string>sheet.png</string>
  <key>frames</key><dict>
    <key>a</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>width</key><integer>5</integer><key>height</key><integer>5</integer></dict>
  </dict></dict></plist>)";
    SpriteFrameCache frames(textures.get(), files.get());
    ScopedLogCapture log;
    // Bad entries are left out one by one; the atlas as a whole still counts as loaded.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/sheet.plist"));
    SpriteFrame* a = frames.spriteFrameByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->originalSize(), Size(14, 8));
    EXPECT_EQ(a->trimOffset(), Vec2(2, 0));
    EXPECT_EQ(frames.spriteFrameByName("b"), nullptr) << "outside the texture";
    EXPECT_EQ(frames.spriteFrameByName("c"), nullptr) << "not a whole pixel";
    ASSERT_NE(frames.spriteFrameByName("d"), nullptr) << "rotated: 40 wide and 20 high in the texture";
    EXPECT_TRUE(frames.spriteFrameByName("d")->rotated());
    // One message each for b and c, whichever of the two wordings is used.
    EXPECT_EQ(log.count("skipped") + log.count("outside"), 2u);

    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/other.plist"));
    EXPECT_EQ(frames.spriteFrameByName("a")->rect().size, Size(5, 5)) << "the later atlas owns the name";
    // Removal takes only the names the atlas still owns: d goes, while a now belongs to the other
    // atlas and stays.
    frames.removeSpriteFramesFromFile("ui/sheet.plist");
    EXPECT_NE(frames.spriteFrameByName("a"), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("d"), nullptr);
    EXPECT_FALSE(frames.addSpriteFramesWithFile("ui/none.plist"));
}

TEST_F(AssetCacheTest, PngWritesAtomicallyAndRoundTripsAlpha) {
    Image image(5, 3);
    image.setPixel(0, 0, {255, 0, 0, 255});
    image.setPixel(4, 2, {0, 0, 255, 128});
    const auto path = (root / "data" / "x.png").string();
    std::string error;
    ASSERT_TRUE(writePngFile(path, image, &error)) << error;
    const Image back = Image::load(path);
    ASSERT_TRUE(back.valid());
    EXPECT_EQ(back.pixel(0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(back.pixel(4, 2), (Color4B{0, 0, 255, 128}));
    // Pixels that were never set come back as transparent black.
    EXPECT_EQ(back.pixel(2, 1), (Color4B{0, 0, 0, 0}));
    // Premultiplied pixels are written as straight alpha.
    Image pre(1, 1);
    // Red 50 at alpha 100 becomes 50 * 255 / 100 = 127.5, stored as 128.
    pre.setPixel(0, 0, {50, 0, 0, 100});
    pre.setPremultiplied(true);
    ASSERT_TRUE(writePngFile(path, pre));
    EXPECT_EQ(Image::load(path).pixel(0, 0), (Color4B{128, 0, 0, 100}));

    EXPECT_FALSE(writePngFile((root / "missing" / "y.png").string(), image, &error));
    EXPECT_FALSE(error.empty());
    // An empty image is refused even though the path is good, and the picture already there must
    // survive.
    EXPECT_FALSE(writePngFile(path, Image(), &error));
    EXPECT_EQ(Image::load(path).pixel(0, 0), (Color4B{128, 0, 0, 100})) << "a failed write leaves the old file";
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(root / "data")) count += e.is_regular_file();
    EXPECT_EQ(count, 1) << "no temporary files are left";
}

TEST_F(AssetCacheTest, LabelWrapsAtTheLineWidth) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The expected line breaks depend on this font's measurements, so without it the test is
    // skipped, not failed.
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    RefPtr<Label> one(Label::create("draw a little cat", font, 20));
    EXPECT_EQ(one->lineCount(), 1);
    const float width = one->contentSize().width;
    RefPtr<Label> wrapped(Label::create("draw a little cat", font, 20, width * 0.6f));
    EXPECT_EQ(wrapped->lineCount(), 2);
    EXPECT_EQ(wrapped->contentSize().width, std::ceil(width * 0.6f)) << "the line width, in whole points";
    // Label sizes are whole points, so two lines need not be exactly twice the height of one.
    EXPECT_NEAR(wrapped->contentSize().height, 2 * one->contentSize().height, 2.0f);
    // Without a line width only new lines break the text, and the empty line between b and c
    // counts as well.
    RefPtr<Label> lines(Label::create("a\nb\n\nc", font, 20));
    EXPECT_EQ(lines->lineCount(), 4);
    RefPtr<Label> word(Label::create("aaaaaaaaaaaaaaaaaaaa", font, 20, 40));
    EXPECT_GT(word->lineCount(), 2) << "a word longer than the line breaks between letters";
    EXPECT_LE(word->contentSize().width, 40.0f);
    ScopedLogCapture log;
    // A font that cannot be loaded still gives a label, with zero size and a log message.
    RefPtr<Label> bad(Label::create("x", "fonts/none.ttf", 20));
    EXPECT_EQ(bad->contentSize(), Size());
    EXPECT_TRUE(log.contains("none.ttf"));
}


// The wrapping at every kind of break (spaces, long words, new lines, kerned pairs) gives
// the lines it always gave; a long text is laid out as a short one is, line after line.
TEST_F(AssetCacheTest, LabelWrapsLongAndShortTextsAlike) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // A width of 0 means no wrapping; otherwise the expected size carries the given width, not
    // that of the longest line.
    struct Case {
        std::string text;
        float width;
        int lines;
        Size size;
    };
    // The heights fit a line step of about 23.28 points, rounded up once for the whole text: 4
    // lines give 93.1, so 94, not 4 * 24 = 96. Nine w's fit in 150 points, so 3000 of them need
    // 334 lines and 30000 need 3334; an error that builds up from line to line would show there.
    const Case cases[] = {
        {"draw a little cat", 0, 1, {157, 24}},
        {"draw a little cat", 90, 2, {90, 47}},
        {"AVAWAYAT To Ta", 60, 3, {60, 70}},
        {"aaaaaaaaaaaaaaaaaaaa", 40, 7, {40, 163}},
        {"one two threefourfivesixseveneight nine ten", 60, 9, {60, 210}},
        {"a\nb\n\nc  d   ", 0, 4, {37, 94}},
        {"ends with spaces      ", 50, 6, {50, 140}},
        {std::string(3000, 'w'), 150, 334, {150, 7776}},
        {std::string(30000, 'w'), 150, 3334, {150, 77620}},
    };
    for (const Case& c : cases) {
        // Names the failing case, cutting the text at 40 characters so the 30000-letter one does
        // not flood the output.
        SCOPED_TRACE(c.text.substr(0, 40) + " at width " + std::to_string(c.width));
        RefPtr<Label> label(Label::create(c.text, font, 20, c.width));
        EXPECT_EQ(label->lineCount(), c.lines);
        EXPECT_EQ(label->contentSize(), c.size);
    }
}

}  // namespace
}  // namespace engine
