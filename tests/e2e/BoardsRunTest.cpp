// The free drawing board and the gallery reached from the main menu through the real
// binary: two drawings saved, paged through, one deleted (after the question), home
// through the 1-second cross-fade, and the gallery reopened without the deleted picture;
// and saves at the top of the numbers, beside a folder and a FIFO of pictures' names.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/HeadlessGameRun.h"
#include "support/StateFiles.h"

namespace {

using BoardsRun = dltest::HeadlessGameRun;

std::string sceneOf(const rapidjson::Document& d) {
    std::string s;
    for (const auto& c : d["scene"].GetArray()) s += std::string(c.GetString()) + " ";
    return s;
}

std::vector<std::string> pictureFiles(const rapidjson::Document& d) {
    std::vector<std::string> names;
    for (const auto& f : d["files"].GetArray()) {
        const std::string name = f["name"].GetString();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
    }
    return names;
}

// The tags of the gallery's pages: the nodes that hold a "namePathPng" picture.
void collectPages(const rapidjson::Value& node, std::vector<int>& out) {
    for (const auto& child : node["children"].GetArray())
        if (std::string(child["name"].GetString()) == "namePathPng") out.push_back(node["tag"].GetInt());
    for (const auto& child : node["children"].GetArray()) collectPages(child, out);
}
std::vector<int> pagesOf(const rapidjson::Document& d) {
    std::vector<int> pages;
    collectPages(d["tree"], pages);
    return pages;
}

int adsOf(const rapidjson::Document& d) { return d["host"]["adsRequested"].GetInt(); }

}  // namespace

TEST_F(BoardsRun, DrawSaveTwiceThenPageDeleteAndReopenTheGallery) {
    const std::string script =
        "frames 2\n"
        "tapnode 4\n"
        "state board\n"
        "drag 300 300 600 400 0.3\n"
        "drag 300 200 600 250 0.3\n"
        "tapnode Save\n"
        "wait 0.5\n"
        "drag 350 450 700 450 0.3\n"
        "tapnode Save\n"
        "wait 0.5\n"
        "state saved\n"
        "tapnode Home\n"
        "state menu\n"
        "tapnode OpenSavePng\n"
        "wait 0.2\n"
        "state gallery\n"
        "tapnode next\n"
        "wait 0.6\n"
        "tapnode delete\n"
        "wait 0.6\n"
        "state asked\n"
        "tapnode Yes\n"
        "frames 6\n"
        "state blinking\n"
        "wait 0.4\n"
        "state deleted\n"
        "tapnode home\n"
        "wait 0.5\n"
        "state fading\n"
        "wait 0.4\n"
        "state stillFading\n"
        "wait 0.2\n"
        "state home\n"
        "tapnode OpenSavePng\n"
        "wait 0.2\n"
        "state reopened\n";
    ASSERT_EQ(run(script, "--open menu"), 0) << errors;

    EXPECT_EQ(sceneOf(state("board")), "Scene DrawGames ");
    rapidjson::Document saved = state("saved");
    EXPECT_EQ(pictureFiles(saved), (std::vector<std::string>{"1.png", "2.png"}));
    EXPECT_EQ(saved["settings"]["saveDraw"].GetInt(), 2);
    // The board's prompt, then praise after each save, in turn.
    EXPECT_EQ(dltest::spokenLines(saved), (std::vector<std::string>{"free", "praise.1", "praise.2"}));

    // Home from the board: one ad request, straight to the menu.
    rapidjson::Document menu = state("menu");
    EXPECT_EQ(sceneOf(menu), "Scene PlayGameLayer ");
    EXPECT_EQ(adsOf(menu), 1);

    rapidjson::Document gallery = state("gallery");
    EXPECT_EQ(sceneOf(gallery), "Scene ScreenshotShows ");
    EXPECT_EQ(pagesOf(gallery), (std::vector<int>{1, 2}));
    EXPECT_EQ(adsOf(gallery), 1) << "the menu opens the gallery without an ad";

    // Page 2's delete asks first; after the tick the page and its file stay while it
    // blinks, then both go.
    rapidjson::Document asked = state("asked");
    EXPECT_EQ(pagesOf(asked), (std::vector<int>{1, 2}));
    EXPECT_EQ(pictureFiles(asked), (std::vector<std::string>{"1.png", "2.png"}));
    EXPECT_NE(dltest::named(asked, "DeleteQuestion"), nullptr);
    EXPECT_EQ(pictureFiles(state("blinking")), (std::vector<std::string>{"1.png", "2.png"}));
    rapidjson::Document deleted = state("deleted");
    EXPECT_EQ(pagesOf(deleted), (std::vector<int>{1}));
    EXPECT_EQ(pictureFiles(deleted), (std::vector<std::string>{"1.png"}));
    EXPECT_EQ(deleted["settings"]["saveDraw"].GetInt(), 2);

    // Home from the gallery: an ad request, then a cross-fade of 1 second to the menu.
    rapidjson::Document fading = state("fading");
    EXPECT_EQ(sceneOf(fading), "TransitionCrossFade ");
    EXPECT_EQ(adsOf(fading), 2);
    EXPECT_EQ(sceneOf(state("stillFading")), "TransitionCrossFade ");
    EXPECT_EQ(sceneOf(state("home")), "Scene PlayGameLayer ");

    rapidjson::Document reopened = state("reopened");
    EXPECT_EQ(pagesOf(reopened), (std::vector<int>{1}));
    EXPECT_EQ(reopened["settings"]["New"].GetString(), std::string());
    EXPECT_EQ(dltest::spokenLines(reopened),
              (std::vector<std::string>{"free", "praise.1", "praise.2", "gallery", "gallery"}));
}

TEST_F(BoardsRun, SavesAtTheTopOfTheNumbersStepOverAFolderAndAFifoAndAllLand) {
    namespace fs = std::filesystem;
    fs::create_directories(data_);
    std::ofstream(data_ / "settings.json") << "{\"saveDraw\": 2147483646}";
    fs::create_directory(data_ / "1.png");
    ASSERT_EQ(::mkfifo((data_ / "2.png").c_str(), 0644), 0);
    std::string script = "frames 2\n";
    for (int i = 0; i < 3; ++i)
        script += "drag 300 300 " + std::to_string(500 + 50 * i) + " 400 0.2\ntapnode Save\nwait 0.5\n";
    script += "state saved\ntapnode Home\ntapnode OpenSavePng\nwait 0.2\nstate gallery\n";
    ASSERT_EQ(run(script, "--open draw"), 0) << errors;

    rapidjson::Document saved = state("saved");
    EXPECT_EQ(pictureFiles(saved), (std::vector<std::string>{"2147483647.png", "3.png", "4.png"})) << errors;
    EXPECT_EQ(saved["settings"]["saveDraw"].GetInt(), 4);
    EXPECT_TRUE(fs::is_directory(data_ / "1.png")) << "the folder stays";
    EXPECT_TRUE(fs::is_fifo(data_ / "2.png")) << "the FIFO is not replaced";
    EXPECT_EQ(errors.find("was not saved"), std::string::npos) << errors;
    EXPECT_EQ(pagesOf(state("gallery")), (std::vector<int>{3, 4, 2147483647}));
}
