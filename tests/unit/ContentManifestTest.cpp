// Every file and scene-file node that the game's screens look up exists in the built
// resource root: a manifest of the paths and node names, checked against the build.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/builder/lessons/LessonBuilder.h"

namespace fs = std::filesystem;

namespace {

std::string resource(const std::string& path) { return std::string(DL_RESOURCE_ROOT) + "/" + path; }

std::vector<std::string> numbered(const std::string& prefix, int n, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

TEST(ContentManifestTest, EveryNamedFileExists) {
    std::vector<std::string> files = {
        "sounds/btnReady.mp3", "sounds/paizhaosheng.wav", "sounds/GB.mp3", "Loading/sound/gb.mp3",
        "Loading/sound/plimo box.mp3", "Loading/sound/tivorandel.mp3", "res/DrawDemo/05.png",
        "res/on1.png", "res/on2.png", "res/off1.png", "res/off2.png", "res/Img/ScrivletPalyGames/01.png",
        "res/Edit/title.png", "res/Next1.png", "res/Next.png", "res/delete.png", "res/delete1.png",
        "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png", "commentsWindow/e_cancelBtn_r.png",
        "commentsWindow/e_cancelBtn_c.png", "commentsWindow/e_rateBtn_r.png", "commentsWindow/e_rateBtn_c.png",
        "commentsWindow/title_3.png", "addUI/z_0014_08.png", "addUI/z_0013_08_1.png", "Loading/Plist.plist",
        "MoreGames/msyh.ttf", "MoreGames_Vertical/msyh.ttf"};
    for (auto list : {numbered("addUI/", 6, "_r.png"), numbered("addUI/", 6, "_c.png"), numbered("Loading/Zhi", 4, ".png"),
                      numbered("res/Img/05/line/", 8, ".png"), numbered("res/Img/05/line/0", 8, ".png")})
        files.insert(files.end(), list.begin(), list.end());

    // Every lesson picture: its files in both folders, stroke data where it is demonstrated so.
    std::string error;
    const auto categories = content::loadCategories(DL_CONTENT_SOURCES, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(categories.size(), 6u);
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const content::Category& cat = categories[c];
        EXPECT_EQ(cat.folder, "classification" + std::to_string(c + 1));
        ASSERT_GE(cat.pictures.size(), 8u) << cat.folder;
        for (const content::Picture& p : cat.pictures) {
            using P = content::PicturePaths;
            for (const std::string& f : {P::lineDrawing(cat.folder, p.name), P::finalPicture(cat.folder, p.name),
                                         P::colouringArea(cat.folder, p.name), P::checkpointFile(cat.folder, p.name),
                                         P::pictureButton(cat.folder, p.name)})
                files.push_back(f);
            for (int k = 1; k <= 4; ++k) {
                files.push_back(P::piece(cat.folder, p.name, k));
                files.push_back(P::progressImage(cat.folder, p.name, k));
            }
            const bool strokeData = p.mode == content::DemoMode::StrokeData;
            EXPECT_EQ(fs::exists(resource(P::strokeData(cat.folder, p.name))), strokeData) << cat.folder << "/" << p.name;
        }
    }
    for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(resource(f))) << f;
}

struct SceneManifest {
    std::string file;
    std::vector<std::string> nodes;  // paths of direct-child names, "a/b"
};

const rapidjson::Value* child(const rapidjson::Value& node, const std::string& name) {
    if (!node.HasMember("children")) return nullptr;
    for (const auto& c : node["children"].GetArray())
        if (c.HasMember("name") && name == c["name"].GetString()) return &c;
    return nullptr;
}

std::vector<SceneManifest> scenes() {
    std::vector<SceneManifest> out = {
        {"res/DemoGamesLayer.csb", {"Show", "Next"}},
        {"res/FollowDrawingLayer.csb", {"Pen"}},
        {"res/PresentationModeAndFollowDrawingLayer.csb", {"PresentationMode", "FollowDrawing", "Home"}},
        {"res/SwitchDemoGamesLayer.csb", {"Home", "btn"}},
        {"res/DrawColorLayer.csb", {"Home", "Save", "Return", "remove", "Pen", "penNode"}},
        {"res/DrawGamesLayer.csb", {"penSize", "Save", "Return", "Home", "remove", "DrawingBoard", "tools", "Pen", "penNode", "Panel"}},
        {"res/PlayGamesLayer.csb", {"1", "2", "3", "4", "MoreGame_Button", "OpenSavePng", "WeiXin_share/CircleFriends",
                                    "WeiXin_share/Friends", "WeiXin_Button", "Close_Ad_Button", "Email_Button"}},
        {"res/Edit/Edit.csb", {"bg/title", "bg/Yes", "bg/No"}},
        {"commentsWindow/CommentsWindow.csb", {"cancel", "rate", "title"}},
        {"Loading/LoadingLayer.csb", {"Box/Plimo", "Box/OuterBoxNode"}},
    };
    for (const char* holder : {"drawPngSprite_GB/", "process/", "process_GB/"})
        for (const auto& n : numbered(holder, 4)) out[1].nodes.push_back(n);
    for (int t = 1; t <= 6; ++t) {
        out[3].nodes.push_back("btn/" + std::to_string(t));
        for (const auto& n : numbered(std::to_string(t) + "/Panel/buttonVector/", 8)) out[3].nodes.push_back(n);
    }
    for (int s : {4, 5}) for (const auto& n : numbered("penNode/", 20)) out[static_cast<std::size_t>(s)].nodes.push_back(n);
    for (const auto& n : numbered("Panel/", 8)) out[5].nodes.push_back(n);
    return out;
}

class ContentSceneManifestTest : public ::testing::TestWithParam<SceneManifest> {};

TEST_P(ContentSceneManifestTest, HasEveryNodeTheGameLooksUp) {
    std::ifstream in(resource(GetParam().file));
    ASSERT_TRUE(in) << GetParam().file;
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << GetParam().file;
    ASSERT_TRUE(doc.HasMember("root"));
    for (const std::string& path : GetParam().nodes) {
        const rapidjson::Value* node = &doc["root"];
        std::stringstream parts(path);
        for (std::string name; node && std::getline(parts, name, '/');) node = child(*node, name);
        EXPECT_NE(node, nullptr) << GetParam().file << ": " << path;
    }
}

void PrintTo(const SceneManifest& m, std::ostream* os) { *os << m.file; }

INSTANTIATE_TEST_SUITE_P(Screens, ContentSceneManifestTest, ::testing::ValuesIn(scenes()));

TEST(ContentManifestTest, TheLogoTimelineReachesFrame90AndFiresItsEvent) {
    std::ifstream in(resource("Loading/Box.csb"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_TRUE(!doc.HasParseError() && doc.HasMember("timeline"));
    EXPECT_GE(doc["timeline"]["length"].GetInt(), 90);
    bool fires = false;
    for (const auto& e : doc["timeline"]["events"].GetArray())
        fires = fires || (std::string(e["name"].GetString()) == "123" && e["frame"].GetInt() <= 90);
    EXPECT_TRUE(fires);
}

TEST(ContentManifestTest, PenSizeItemsCarryTheirSizeAsTag) {
    std::ifstream in(resource("res/DrawGamesLayer.csb"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError());
    const rapidjson::Value* panel = child(doc["root"], "Panel");
    ASSERT_NE(panel, nullptr);
    int previous = 0;
    for (int i = 1; i <= 8; ++i) {
        const rapidjson::Value* item = child(*panel, std::to_string(i));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->HasMember("tag"));
        EXPECT_GT((*item)["tag"].GetInt(), previous) << "sizes grow from item 1 to 8";
        previous = (*item)["tag"].GetInt();
    }
}

}  // namespace
