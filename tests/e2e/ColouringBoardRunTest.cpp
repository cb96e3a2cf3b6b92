// The colouring board in the real game binary: `--open colour:CAT/NAME`, painting and
// saving, and a save into a read-only data folder.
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
