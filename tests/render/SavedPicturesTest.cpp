// Saving a board through the GL path: the numbered file and its pixels, the counter
// cases, and the refused and failed writes.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "game/boards/SavedPictures.h"
#include "support/FileSizeLimit.h"
#include "support/PictureRenderTest.h"
#include "support/ShellRun.h"

namespace fs = std::filesystem;
using engine::Color4B;
using engine::test::colorNear;

namespace {

// Presses Save on a small board scene and checks what a save leaves behind: the result given to
// the callback, the PNG files in the data folder, and the counter kept under "saveDraw". A save is
// spread over time: the press picks the number and brings the controls back, the file is written
// while later frames are drawn, and the result reaches the callback afterwards. The fixture's
// saveBoard plays that sequence in one call. Tests arrange the counter and the folder before it,
// since the number chosen depends on both.
constexpr Color4B kPaper{40, 90, 220, 255};

// A board with a paper, a pen and two controls ("Home", "Save") over a transparent
// background.
class SavedPicturesTest : public engine::test::PictureRenderTest {
protected:
    SavedPicturesTest() : PictureRenderTest("saved-pictures") {}

    void SetUp() override {
        PictureRenderTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked again
        // here. After a skip settings_ and board_ stay null, which TearDown tolerates.
        if (IsSkipped()) return;
        settings_ = std::make_unique<engine::Settings>((root_ / "data").string());
        // The context gets a plain pointer while settings_ keeps the ownership, so whoever
        // replaces settings_ must set this pointer again.
        context_.settings = settings_.get();
        writePicture("paper.png", 400, 300, kPaper);
        writePicture("pen.png", 40, 40, Color4B{250, 0, 0, 255});
        writePicture("button.png", 100, 100, Color4B{0, 200, 0, 255});
        board_ = engine::Layer::create();
        engine::Sprite* paper = engine::Sprite::create("paper.png");
        paper->setPosition(568, 320);
        board_->addChild(paper);
        pen_ = engine::Sprite::create("pen.png");
        pen_->setPosition(600, 320);  // over the paper
        board_->addChild(pen_);
        home_ = engine::Button::create("button.png");
        home_->setPosition(80, 560);
        board_->addChild(home_);
        save_ = engine::Button::create("button.png");
        save_->setPosition(1050, 560);
        board_->addChild(save_);
    }
    void TearDown() override {
        // The board goes first, taking pen_, home_ and save_ with it; the context lets go of the
        // settings before they are destroyed, and the base is torn down last.
        board_ = nullptr;
        context_.settings = nullptr;
        settings_.reset();
        PictureRenderTest::TearDown();
    }

    struct Outcome {
        bool called = false, ok = false;
        // Stays -1 until the callback runs, so a result that never arrived cannot pass for a
        // numbered one.
        int number = -1;
        std::string path;
    };
    // Presses "Save" and plays the frames until the write has finished.
    bool saveBoard(Outcome& out) {
        // Returns whether the request was accepted, not whether the picture was written: a write
        // that fails later still gives true here, with out.ok false. The callback holds a
        // reference to out, which must live until the queue has run. The fractional size is
        // deliberate input: 1136.7 by 640.2 has to give a picture of 1136 by 640.
        const bool requested =
            SavedPictures::save(board_.get(), {1136.7f, 640.2f}, save_, pen_, {home_, save_},
                                [&out](bool ok, int number, const std::string& path) {
                                    out = {true, ok, number, path};
                                });
        // Read before any frame is played, so it shows that save() itself restored the controls,
        // not some later step.
        controlsBackAtOnce_ = save_->isEnabled() && save_->isVisible() && home_->isVisible() && pen_->isVisible();
        // The order matters: the frames let the picture be drawn, waitForSaves then blocks until
        // the writing is over, and only after that does runPending run what was queued for the
        // main thread. Draining the queue earlier could miss the result.
        for (int i = 0; i < 2; ++i) frameOf(board_.get());
        renderer().waitForSaves();
        mainQueue().runPending();
        return requested;
    }
    // Starts again on an empty writable folder with fresh settings.
    void emptyStore() {
        // remove_all also takes away folders, and removes a symbolic link itself rather than what
        // it points to. The names are collected into a vector first, so nothing is deleted while
        // the folder is being iterated. The new Settings is made after the deletion, so no old
        // counter is there to be read.
        for (const std::string& name : dataFiles()) fs::remove_all(root_ / "data" / name);
        settings_ = std::make_unique<engine::Settings>((root_ / "data").string());
        context_.settings = settings_.get();
    }
    std::vector<int> listedNumbers() const {
        std::vector<int> listed;
        // Keeps the order in which list() returns the pictures, so comparing with an ascending
        // vector checks the order as well as the numbers.
        for (const SavedPicture& p : SavedPictures::list()) listed.push_back(p.number);
        return listed;
    }
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root_ / "data")) names.push_back(e.path().filename().string());
        // A directory iterator gives names in no fixed order; sorting makes the result comparable
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    void oldPicture(int k) { writePictureAt(root_ / "data" / (std::to_string(k) + ".png"), k); }
    static void writePictureAt(const fs::path& path, int k) {
        engine::Image image(4, 4);
        // The number goes into the red channel so that neighbouring pictures differ in their
        // bytes. Only its low eight bits fit: 2147483646 gives 254 and 2147483647 gives 255.
        image.setPixel(0, 0, Color4B{static_cast<std::uint8_t>(k), 0, 0, 255});
        ASSERT_TRUE(engine::writePngFile(path.string(), image));
    }

    std::unique_ptr<engine::Settings> settings_;
    engine::RefPtr<engine::Layer> board_;
    // These three are plain pointers to children of board_, usable only while the board lives.
    engine::Sprite* pen_ = nullptr;
    engine::Button* home_ = nullptr;
    engine::Button* save_ = nullptr;
    bool controlsBackAtOnce_ = false;
};

}  // namespace

TEST_F(SavedPicturesTest, FirstSaveWritesOnePngOfTheVisibleSizeWithoutPenOrControls) {
    engine::ScopedLogCapture log;
    Outcome out;
    ASSERT_TRUE(saveBoard(out));
    EXPECT_TRUE(controlsBackAtOnce_) << "the controls and Save come back in the frame of the press";
    EXPECT_TRUE(log.contains("screenshot success"));
    EXPECT_EQ(settings_->getInteger("saveDraw"), 1);
    ASSERT_TRUE(out.called);
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.number, 1);
    EXPECT_EQ(out.path, (root_ / "data" / "1.png").string());

    const engine::Image saved = engine::Image::load(out.path);
    ASSERT_TRUE(saved.valid());
    EXPECT_EQ(saved.width(), 1136);
    EXPECT_EQ(saved.height(), 640);
    // Rows top first: a design point (x, y) is pixel (x, 639 - y).
    EXPECT_TRUE(colorNear(saved.pixel(500, 639 - 320), kPaper, 0)) << "the board is in the picture";
    // The pen stands at this very point, so a pen left visible during the drawing would give red
    // here instead of the paper's colour.
    EXPECT_TRUE(colorNear(saved.pixel(600, 639 - 320), kPaper, 0)) << "the pen is not";
    // Design point (80, 560) is pixel row 79, inside the green Home button. Four zeros prove two
    // things: the button was not drawn, and the background kept its transparency.
    EXPECT_TRUE(colorNear(saved.pixel(80, 639 - 560), {0, 0, 0, 0}, 0)) << "nor the hidden controls";
    EXPECT_TRUE(colorNear(saved.pixel(1050, 639 - 560), {0, 0, 0, 0}, 0));
    // The exact list also shows that no temporary file remains beside the picture.
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"1.png", "settings.json"}));

    Outcome second;
    ASSERT_TRUE(saveBoard(second));
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(settings_->getInteger("saveDraw"), 2);
}

TEST_F(SavedPicturesTest, ASaveNeverOverwritesAPicture) {
    struct Case {
        int counter;  // 0: absent
        std::vector<int> files;
        int written;
        std::vector<int> listed;
    };
    // The number is one above the larger of the counter and the highest picture present. Counter 5
    // with files up to 5 gives 6, and the gap at 3 is not filled; counter 1 with files up to 3
    // gives 4, because the files outweigh a counter that lags behind.
    const Case cases[] = {
        {5, {1, 2, 4, 5}, 6, {1, 2, 4, 5, 6}},  // 3 deleted earlier
        {0, {1, 2}, 3, {1, 2, 3}},              // the settings were lost
        {1, {1, 2, 3}, 4, {1, 2, 3, 4}},        // the settings came back from an old backup
    };
    for (const Case& c : cases) {
        for (const std::string& name : dataFiles()) fs::remove(root_ / "data" / name);
        settings_ = std::make_unique<engine::Settings>((root_ / "data").string());
        context_.settings = settings_.get();
        if (c.counter) settings_->setInteger("saveDraw", c.counter);
        for (int k : c.files) oldPicture(k);
        std::vector<std::string> before;
        // The bytes are read before the save, so that the comparison afterwards catches a
        // rewritten file even if its name is still there.
        for (int k : c.files) before.push_back(dltest::readAll(root_ / "data" / (std::to_string(k) + ".png")));

        Outcome out;
        ASSERT_TRUE(saveBoard(out));
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.number, c.written) << "counter " << c.counter;
        EXPECT_EQ(settings_->getInteger("saveDraw"), c.written);
        for (std::size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(dltest::readAll(root_ / "data" / (std::to_string(c.files[i]) + ".png")), before[i])
                << c.files[i] << ".png is untouched";
        std::vector<int> listed;
        for (const SavedPicture& p : SavedPictures::list()) listed.push_back(p.number);
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(SavedPicturesTest, SavesGoOnAtTheTopOfTheNumbersAndTakeTheLowestFreeOnesAfterIt) {
    struct Case {
        const char* what;
        int counter;  // 0: absent
        std::vector<int> files;
        std::vector<int> written;  // by four saves in a row
    };
    // Nothing follows 2147483647 in an int, so from there the lowest free number is taken. With
    // the counter at 2147483646 and files 1, 3 and 2147483646, the first save takes 2147483647,
    // the second fills the gap at 2, and the next two step over 3 to 4 and 5.
    const Case cases[] = {
        {"a picture at 2147483646", 0, {INT_MAX - 1}, {INT_MAX, 1, 2, 3}},
        {"a picture at 2147483647", 0, {INT_MAX}, {1, 2, 3, 4}},
        {"the counter at 2147483647", INT_MAX, {1, 2}, {3, 4, 5, 6}},
        {"the counter at 2147483646 with a gap", INT_MAX - 1, {1, 3, INT_MAX - 1}, {INT_MAX, 2, 4, 5}},
        {"both at the top with gaps", INT_MAX, {2, 3, 5, INT_MAX - 1, INT_MAX}, {1, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        emptyStore();
        if (c.counter) settings_->setInteger("saveDraw", c.counter);
        for (int k : c.files) oldPicture(k);
        std::vector<std::string> before;
        for (int k : c.files) before.push_back(dltest::readAll(root_ / "data" / (std::to_string(k) + ".png")));
        std::vector<int> written;
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            Outcome out;
            ASSERT_TRUE(saveBoard(out)) << c.what;
            EXPECT_TRUE(out.ok) << c.what << ", save " << i + 1;
            written.push_back(out.number);
            // The counter follows the number downwards too: in the first case it goes from
            // 2147483647 back to 1.
            EXPECT_EQ(settings_->getInteger("saveDraw"), out.number) << "the counter holds the number taken";
        }
        EXPECT_EQ(written, c.written) << c.what;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(dltest::readAll(root_ / "data" / (std::to_string(c.files[i]) + ".png")), before[i])
                << c.what << ": " << c.files[i] << ".png is untouched";
        // Old and new numbers are joined without removing duplicates, so a save that reused a
        // number would make this list longer than the one listed.
        std::vector<int> all = c.files;
        all.insert(all.end(), c.written.begin(), c.written.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(listedNumbers(), all) << c.what << ": every picture is listed";
    }
}

namespace {

// A Unix socket at dir/name (bound from inside the folder: socket paths are short).
bool makeSocket(const fs::path& dir, const std::string& name) {
    const fs::path back = fs::current_path();
    // The path field of a Unix socket address is only about a hundred bytes, which a full
    // temporary path can exceed. The working directory belongs to the whole process, so it is put
    // back before returning, also when the bind fails.
    fs::current_path(dir);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and one byte is held back, so the name always ends in a null.
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the entry that bind created; the socket stays in the
    // folder.
    if (fd >= 0) ::close(fd);
    fs::current_path(back);
    return bound;
}

struct Squatter {
    const char* what;
    std::function<bool(const fs::path&)> make;
    fs::file_type type;
};

std::vector<Squatter> squatters() {
    // The dangling link is the subtle case: a check that follows links reports that nothing exists
    // there, although the name is taken.
    return {
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, fs::file_type::directory},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, fs::file_type::fifo},
        {"a socket", [](const fs::path& p) { return makeSocket(p.parent_path(), p.filename().string()); },
         fs::file_type::socket},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); return true; },
         fs::file_type::symlink},
    };
}

}  // namespace

TEST_F(SavedPicturesTest, AnEntryOfAPicturesNameIsSteppedOverAndKeptAndTheDrawingLands) {
    for (const Squatter& s : squatters()) {
        emptyStore();
        // Counter and files both end at 2, so 3 would be next; with 3 and 4 occupied, the save has
        // to go on to 5.
        settings_->setInteger("saveDraw", 2);
        for (int k : {1, 2}) oldPicture(k);
        ASSERT_TRUE(s.make(root_ / "data" / "3.png")) << s.what;
        ASSERT_TRUE(s.make(root_ / "data" / "4.png")) << s.what;
        Outcome out;
        ASSERT_TRUE(saveBoard(out)) << s.what;
        EXPECT_TRUE(out.ok) << s.what << ": the drawing lands";
        EXPECT_EQ(out.number, 5) << s.what;
        EXPECT_EQ(settings_->getInteger("saveDraw"), 5);
        EXPECT_TRUE(engine::Image::load((root_ / "data" / "5.png").string()).valid()) << s.what;
        // symlink_status looks at the entry itself; status would follow the link and report its
        // missing target.
        for (const char* name : {"3.png", "4.png"})
            EXPECT_EQ(fs::symlink_status(root_ / "data" / name).type(), s.type) << s.what << " at " << name << " stays";
        EXPECT_EQ(listedNumbers(), (std::vector<int>{1, 2, 5})) << s.what;
    }
}

TEST_F(SavedPicturesTest, WhatTakesTheNameAfterTheNumberIsChosenIsNeverReplaced) {
    for (const Squatter& s : squatters()) {
        emptyStore();
        // A fresh capture for each kind, so that a message from the previous round cannot satisfy
        // this one.
        engine::ScopedLogCapture log;
        Outcome out;
        // The number is chosen in the press; the file is written while the next frames
        // are drawn. Something takes the name in between.
        ASSERT_TRUE(SavedPictures::save(board_.get(), {1136, 640}, save_, pen_, {home_, save_},
                                        [&out](bool ok, int number, const std::string& path) {
                                            out = {true, ok, number, path};
                                        }));
        // Must stay between the press and the first frame: placed earlier, the entry would be
        // stepped over when the number is chosen, and the late collision would not be tested.
        ASSERT_TRUE(s.make(root_ / "data" / "1.png")) << s.what;
        for (int i = 0; i < 2; ++i) frameOf(board_.get());
        renderer().waitForSaves();
        mainQueue().runPending();
        ASSERT_TRUE(out.called) << s.what;
        EXPECT_FALSE(out.ok) << s.what;
        EXPECT_EQ(out.number, 1);
        EXPECT_TRUE(log.contains("picture 1 was not saved: ")) << s.what;
        EXPECT_TRUE(log.contains("1.png is taken by something else")) << s.what;
        EXPECT_EQ(fs::symlink_status(root_ / "data" / "1.png").type(), s.type) << s.what << " is left as it is";
        // Here 1.png is the squatter itself.
        EXPECT_EQ(dataFiles(), (std::vector<std::string>{"1.png", "settings.json"})) << "no temporary file is left";

        // The next save steps over it.
        Outcome next;
        ASSERT_TRUE(saveBoard(next));
        EXPECT_TRUE(next.ok) << s.what;
        EXPECT_EQ(next.number, 2) << s.what;
    }
}

TEST_F(SavedPicturesTest, AFailedWriteIsLoggedWithItsReasonAndLeavesNoFile) {
    engine::ScopedLogCapture log;
    Outcome out;
    {
        // Room for the settings file, not for a picture.
        dltest::ScopedFileSizeLimit full(4096);
        // The limit has to cover the whole helper, because the file is written during the frames
        // and not in the press. It ends with the block, so the later save has room again.
        ASSERT_TRUE(saveBoard(out));
    }
    EXPECT_TRUE(controlsBackAtOnce_);
    ASSERT_TRUE(out.called);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.number, 1);
    EXPECT_TRUE(log.contains("picture 1 was not saved: cannot write")) << "the reason is named";
    EXPECT_TRUE(log.contains("File too large"));
    EXPECT_EQ(dataFiles(), (std::vector<std::string>{"settings.json"})) << "no partial 1.png, no temporary file";
    EXPECT_TRUE(SavedPictures::list().empty());

    // The next save takes the next number; the failed one stays a gap.
    Outcome next;
    // The counter was already moved to 1 when the failed save took its number, so this one gets 2
    // although the folder holds no picture.
    ASSERT_TRUE(saveBoard(next));
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(next.number, 2);
}

TEST_F(SavedPicturesTest, ARefusedRequestIsReportedAndBringsTheControlsBack) {
    engine::ScopedLogCapture log;
    // Only the context loses its renderer; the fixture's own still plays the frames in saveBoard.
    // It stays null to the end of the test, so the second request is refused as well.
    context_.renderer = nullptr;
    Outcome out;
    EXPECT_FALSE(saveBoard(out));
    EXPECT_TRUE(controlsBackAtOnce_);
    EXPECT_TRUE(out.called);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(log.contains("the drawing was not saved: there is no renderer"));
    // Asks for the key itself, since a stored 0 would be a different outcome from a counter never
    // written.
    EXPECT_FALSE(settings_->has("saveDraw")) << "a refused save takes no number";

    // A control hidden before the save stays hidden after it.
    home_->setVisible(false);
    // No callback is passed this time, so a refusal must also work without one. Home has to return
    // to its own earlier state, hidden, while Save and the pen, visible before, are visible again.
    EXPECT_FALSE(SavedPictures::save(board_.get(), {1136, 640}, save_, pen_, {home_, save_}));
    EXPECT_FALSE(home_->isVisible());
    EXPECT_TRUE(save_->isVisible() && save_->isEnabled() && pen_->isVisible());
}
