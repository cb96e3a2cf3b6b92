// The gallery's export buttons: behind the grown-ups' check, the page shown or every
// page copied out (the test host copies into a folder beside the writable one), the
// saved drawings left as they are, and the message that says where they went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/scene/Label.h"
#include "engine/store/Settings.h"
#include "engine/ui/PageView.h"
#include "game/boards/ScreenshotShows.h"
#include "game/menus/ParentalGate.h"
#include "support/GameScreenFixture.h"

namespace fs = std::filesystem;

namespace {

// The bytes are read unchanged, so comparing two results compares the files exactly. A file that
// cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drawings are written straight to disk as numbered pictures, so a test chooses which numbers
// exist without drawing anything. They must be saved before the gallery is opened.
class GalleryExportTest : public dltest::GameScreenFixture {
protected:
    void save(std::initializer_list<int> numbers) {
        for (int k : numbers) {
            engine::Image image(1136, 640);
            // The number goes into the red of one pixel, so each picture has its own bytes and a
            // copy of the wrong drawing shows up in the comparison.
            image.setPixel(0, 0, engine::Color4B{static_cast<std::uint8_t>(k), 0, 0, 255});
            std::string error;
            ASSERT_TRUE(engine::writePngFile((data_ / (std::to_string(k) + ".png")).string(), image, &error)) << error;
        }
        // 9 lies above every number saved here, so the gallery also has to cope with numbers that
        // have no picture: with 1, 2 and 5 saved, its pages are exactly those three.
        services().settings->setInteger("saveDraw", 9);
    }
    ScreenshotShows* open() {
        run(ScreenshotShows::createScene());
        frame();
        return layer<ScreenshotShows>();
    }
    std::vector<std::string> exportedNames() {
        std::vector<std::string> names;
        // The folder need not exist before the first export, and a directory iterator throws on a
        // missing path or a plain file.
        if (fs::is_directory(exported()))
            for (const auto& e : fs::directory_iterator(exported())) names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets the tests expect a name at a fixed index.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string message() {
        auto* label = findAs<engine::Label>("exportText");
        return label ? label->string() : std::string();
    }
    // The grown-ups' hold (the check is there in every build, the one-tap form too).
    void passGate() {
        const engine::Vec2 at = centreOf("hold");
        down(at);
        // The hold is counted in frames, at 60 to the second.
        frames(static_cast<int>(ParentalGate::kHoldSeconds * 60.0f));
        up(at);
    }
};

}  // namespace

TEST_F(GalleryExportTest, ThePageShownOrEveryPageIsCopiedOutThroughTheCheck) {
    struct Case {
        const char* button;
        int turns;  // pages turned before
        std::vector<int> numbers;
        const char* says;
    };
    // Pages follow the saved numbers, so one turn from the first page shows drawing 2.
    const Case cases[] = {{"exportPage", 0, {1}, "1 drawing copied to "},
                          {"exportPage", 1, {2}, "1 drawing copied to "},
                          {"exportAll", 0, {1, 2, 5}, "3 drawings copied to "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " after " + std::to_string(c.turns));
        // The names are counted exactly, so copies from the case before must be gone.
        reinstall();
        save({1, 2, 5});
        const std::string before = readAll(data_ / "2.png");
        ASSERT_NE(open(), nullptr);
        for (int i = 0; i < c.turns; ++i) {
            tapNode("next");
            // Gives the page time to finish turning before the next tap.
            advance(0.6f);
        }
        tapNode(c.button);
        EXPECT_TRUE(exportedNames().empty()) << "nothing before the check";
        ASSERT_NE(layer<ParentalGate>(), nullptr);
        passGate();
        const std::vector<std::string> names = exportedNames();
        ASSERT_EQ(names.size(), c.numbers.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Only the end of the name is checked. The sorted names line up with the ascending
            // numbers, so index 2 of the last case is drawing 5.
            EXPECT_NE(names[i].find(" no " + std::to_string(c.numbers[i]) + ".png"), std::string::npos) << names[i];
            EXPECT_EQ(readAll(exported() / names[i]), readAll(data_ / (std::to_string(c.numbers[i]) + ".png")));
        }
        EXPECT_EQ(message(), c.says + exported().string());
        EXPECT_EQ(readAll(data_ / "2.png"), before) << "the saved drawings stay";
        EXPECT_EQ(layer<ScreenshotShows>()->pageNumbers(), (std::vector<int>{1, 2, 5}));
        advance(ScreenshotShows::kMessageSeconds + 0.1f);
        EXPECT_EQ(find("exportMessage"), nullptr) << "the message goes after a while";
    }
}

TEST_F(GalleryExportTest, ASecondExportTakesANewNameAndACancelledCheckCopiesNothing) {
    save({3});
    ASSERT_NE(open(), nullptr);
    tapNode("exportPage");
    tapNode("cancel");
    EXPECT_TRUE(exportedNames().empty());
    for (int i = 0; i < 2; ++i) {
        tapNode("exportPage");
        passGate();
    }
    const std::vector<std::string> names = exportedNames();
    ASSERT_EQ(names.size(), 2u);
    // A space sorts before a dot, so the second copy, " no 3 (2).png", comes ahead of the first, "
    // no 3.png".
    EXPECT_NE(names[0].find(" no 3 (2).png"), std::string::npos) << names[0];
    EXPECT_NE(names[1].find(" no 3.png"), std::string::npos) << names[1];
}

TEST_F(GalleryExportTest, AnEmptyGalleryOffersNoExportAndAFailedCopySaysSo) {
    ASSERT_NE(open(), nullptr);
    for (const char* name : {"exportPage", "exportAll"}) {
        engine::Node* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isVisible()) << name;
    }
    reinstall();
    save({1});
    // A plain file takes the folder's path, so the export has nowhere to write. The temporary
    // stream closes at the end of the statement, so the text is on disk before the export runs.
    std::ofstream(exported()) << "a file where the folder should be";
    ASSERT_NE(open(), nullptr);
    tapNode("exportAll");
    passGate();
    EXPECT_EQ(message(), "The drawing could not be copied.");
    // The failed export must leave the file in its way untouched.
    EXPECT_EQ(readAll(exported()), "a file where the folder should be");
}
