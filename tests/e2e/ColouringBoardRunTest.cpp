// The colouring board in the real game binary: `--open colour:CAT/NAME`, painting and
// saving, a save into a read-only data folder, and the road from the selector's colouring
// mode to the board and back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/assets/Image.h"
#include "support/HeadlessGameRun.h"

namespace fs = std::filesystem;

namespace {

class ColouringBoardRun : public dltest::HeadlessGameRun {
protected:
    // The first node of that name in a state file's tree, depth first.
    static const rapidjson::Value* find(const rapidjson::Value& node, const char* name) {
        if (node.HasMember("name") && std::string(node["name"].GetString()) == name) return &node;
        if (node.HasMember("children"))
            for (const auto& child : node["children"].GetArray())
                if (const rapidjson::Value* found = find(child, name)) return found;
        return nullptr;
    }
    static bool shownAndEnabled(const rapidjson::Document& state, const char* name) {
        const rapidjson::Value* node = find(state["tree"], name);
        return node && (*node)["visible"].GetBool() && (!node->HasMember("enabled") || (*node)["enabled"].GetBool());
    }
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Colour 5, a stroke across the middle of the picture, then "Save".
constexpr const char* kPaintAndSave =
    "tapnode 5\n"
    "drag 420 300 740 320 0.5\n"
    "tapnode Save\n"
    "state saved\n"
    "frames 3\n"
    "state later\n";

}  // namespace

TEST_F(ColouringBoardRun, OpenColourPaintsAndSavesTheNextPicture) {
    ASSERT_EQ(run(kPaintAndSave, "--open colour:classification2/3"), 0) << errors;
    const rapidjson::Document saved = state("saved");
    ASSERT_TRUE(saved.IsObject());
    ASSERT_EQ(saved["scene"].Size(), 2u);
    EXPECT_STREQ(saved["scene"][1].GetString(), "DrawColorGames");
    EXPECT_STREQ(saved["settings"]["type_"].GetString(), "classification2");
    EXPECT_EQ(saved["settings"]["saveDraw"].GetInt(), 1);
    for (const char* control : {"Home", "Save", "Return", "remove", "Pen"})
        EXPECT_TRUE(shownAndEnabled(saved, control)) << control << " is back in the frame of the press";
    EXPECT_NE(errors.find("screenshot success"), std::string::npos);

    const engine::Image picture = engine::Image::load((data_ / "1.png").string());
    ASSERT_TRUE(picture.valid()) << errors;
    EXPECT_EQ(picture.width(), 1136);
    EXPECT_EQ(picture.height(), 640);
    // The stroke's paint is in it, in colour 5 (246, 142, 86).
    int painted = 0;
    for (int x = 420; x <= 740; ++x)
        for (int y = 639 - 330; y <= 639 - 290; ++y) {
            const engine::Color4B c = picture.pixel(x, y);
            painted += c.r == 246 && c.g == 142 && c.b == 86;
        }
    EXPECT_GT(painted, 300);
}

TEST_F(ColouringBoardRun, ASaveIntoAReadOnlyFolderLogsWhyAndKeepsTheBoardUsable) {
    fs::create_directories(data_);
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes anywhere: drop the capabilities that let it pass file permissions.
    const std::string wrapper =
        ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --" : "";
    ASSERT_EQ(run(kPaintAndSave, "--open colour:classification2/3", wrapper), 0) << errors;
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::add);

    EXPECT_NE(errors.find("picture 1 was not saved: cannot create a temporary file"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Permission denied"), std::string::npos) << errors;
    EXPECT_TRUE(dataFiles().empty()) << "no picture, no temporary file";
    const rapidjson::Document later = state("later");
    ASSERT_TRUE(later.IsObject());
    for (const char* control : {"Home", "Save", "Return", "remove", "Pen"})
        EXPECT_TRUE(shownAndEnabled(later, control)) << control;
}

TEST_F(ColouringBoardRun, FromTheSelectorToTheBoardAndHomeBackToTheSameCategory) {
    // Tab 4, its second picture, a stroke, "Home", then the third picture.
    ASSERT_EQ(run("frames 2\ntap 1000 275\nwait 0.3\ntap 367 412\nwait 0.3\nstate board\n"
                  "drag 420 300 740 320 0.5\ntapnode Home\nwait 0.5\nstate back\n"
                  "tap 592 412\nwait 0.3\nstate again\n",
                  "--open selector:3"),
              0)
        << errors;
    const rapidjson::Document board = state("board");
    ASSERT_TRUE(board.IsObject());
    ASSERT_EQ(board["scene"].Size(), 2u);
    EXPECT_STREQ(board["scene"][1].GetString(), "DrawColorGames");
    EXPECT_STREQ(board["settings"]["type_"].GetString(), "classification4");

    const rapidjson::Document back = state("back");
    ASSERT_TRUE(back.IsObject());
    ASSERT_EQ(back["scene"].Size(), 2u);
    EXPECT_STREQ(back["scene"][1].GetString(), "SwitchDemoGames");
    const rapidjson::Value* tabs = find(back["tree"], "btn");
    ASSERT_NE(tabs, nullptr);
    const rapidjson::Value* tab4 = find(*tabs, "4");
    ASSERT_NE(tab4, nullptr);
    EXPECT_NEAR((*tab4)["position"][0].GetDouble(), 1065.28, 0.01) << "tab 4 is the selected one";
    // The list 4 is a direct child of the scene file's root, after the tabs' node.
    const rapidjson::Value* root = find(back["tree"], "SwitchDemoGamesLayer");
    ASSERT_NE(root, nullptr);
    const rapidjson::Value* list4 = nullptr;
    for (const auto& child : (*root)["children"].GetArray())
        if (std::string(child["name"].GetString()) == "4") list4 = &child;
    ASSERT_NE(list4, nullptr);
    EXPECT_STREQ((*list4)["class"].GetString(), "ScrollView");
    EXPECT_DOUBLE_EQ((*list4)["position"][0].GetDouble(), 30.0) << "list 4 is the shown one";
    EXPECT_EQ(back["host"]["adsRequested"].GetInt(), 1);
    // The selector is in the colouring mode again: the next picture opens a board.
    const rapidjson::Document again = state("again");
    ASSERT_TRUE(again.IsObject());
    EXPECT_STREQ(again["scene"][1].GetString(), "DrawColorGames");
}
