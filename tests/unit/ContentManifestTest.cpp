// Every file and scene-file node that the game's screens look up exists in the built
// resource root: a manifest of the paths and node names, checked against the build.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/builder/lessons/LessonBuilder.h"
#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "lesson-format/LessonPaths.h"
#include "lesson-format/Rewards.h"

namespace fs = std::filesystem;

namespace {

std::string resource(const std::string& path) { return std::string(DL_RESOURCE_ROOT) + "/" + path; }

// Counts from 1 to n inclusive: numbered("addUI/", 6, "_r.png") gives addUI/1_r.png to
// addUI/6_r.png; n = 0 gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int n, const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
}

// Gathers the paths in one list and checks them in a single loop at the end. That loop uses
// EXPECT, so one run names each missing file instead of stopping at the first; the ASSERTs on the
// way guard the loading of the lesson sources.
TEST(ContentManifestTest, EveryNamedFileExists) {
    std::vector<std::string> files = {
        "sounds/btnReady.mp3", "sounds/paizhaosheng.wav", "sounds/GB.mp3", "Loading/sound/gb.mp3",
        "Loading/sound/plimo box.mp3", "Loading/sound/tivorandel.mp3", "res/DrawDemo/05.png",
        "res/on1.png", "res/on2.png", "res/off1.png", "res/off2.png", "res/Img/ScrivletPalyGames/01.png",
        "res/Edit/title.png", "res/Next1.png", "res/Next.png", "res/delete.png", "res/delete1.png",
        "res/Gallery/draw_r.png", "res/Gallery/draw_c.png",
        "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png", "commentsWindow/e_cancelBtn_r.png",
        "commentsWindow/e_cancelBtn_c.png", "commentsWindow/e_rateBtn_r.png", "commentsWindow/e_rateBtn_c.png",
        "commentsWindow/title_3.png", "addUI/z_0014_08.png", "addUI/z_0013_08_1.png", "res/Img/Lesson/watch_r.png",
        "res/Img/Lesson/watch_p.png", "res/Img/Lesson/trace_r.png", "res/Img/Lesson/trace_p.png", "Loading/Plist.plist",
        "MoreGames/msyh.ttf", "MoreGames_Vertical/msyh.ttf", "fonts/default.ttf"};
    // The catalogue, both orientations: data, scene file, atlas and the named pictures.
    for (const std::string o : {"MoreGames", "MoreGames_Vertical"}) {
        for (const char* f : {"/ChildrensGameDT", "/YoungChildrenLearnDT", "/PuzzleGamesDT", "/MoreScene.csb",
                              "/MoreGames.plist", "/MoreGames.png", "/Img/11.png", "/Img/12.png", "/Img/13.png",
                              "/Img/page1.png", "/Img/page2.png", "/Img/download_text_e.png", "/Img/download_text_c.png",
                              "/Img/ChildrenGame1e.png", "/Img/ChildrenGame2e.png", "/Img/PuzzleGames1e.png",
                              "/Img/PuzzleGames2e.png", "/Img/YoungChildrenLearn1e.png", "/Img/YoungChildrenLearn2e.png"})
            files.push_back(o + f);
    }
    for (const char* f : {"MoreGames/Img/dian1.png", "MoreGames/Img/dian2.png", "MoreGames/Img/ChildrenGame_Bg.png",
                          "MoreGames/Img/YoungChildrenLearn_Bg.png", "MoreGames/Img/PuzzleGames_Bg.png",
                          "MoreGames_Vertical/Img/All1e.png", "MoreGames_Vertical/Img/All2e.png",
                          "MoreGames_Vertical/Img/ChildrenGame_bg.png", "MoreGames_Vertical/Img/YoungChildrenLearn_bg.png",
                          "MoreGames_Vertical/Img/PuzzleGames_bg.png"})
        files.push_back(f);
    // The touch sounds and the finish moments' sounds and pictures.
    namespace R = lessonformat;
    for (const char* f : {R::kTapSound, R::kPickSound, R::kUndoSound, R::kClearSound, R::kYesSound, R::kNoSound,
                          R::kCheerSound, R::kDemonstrationChimeSound, R::kSparkleImage})
        files.push_back(f);
    for (const char* f : R::kGroupChimeSounds) files.push_back(f);
    for (const char* f : R::kStarImages) files.push_back(f);
    for (const char* f : R::kConfettiImages) files.push_back(f);
    // The line pictures are needed under both spellings: the prefix ending in a slash gives 1.png
    // to 8.png, the one ending in 0 gives 01.png to 08.png.
    for (auto list : {numbered("addUI/", 6, "_r.png"), numbered("addUI/", 6, "_c.png"), numbered("Loading/Zhi", 4, ".png"),
                      numbered("res/Img/05/line/", 8, ".png"), numbered("res/Img/05/line/0", 8, ".png")})
        files.insert(files.end(), list.begin(), list.end());

    // Every lesson picture: its files in both folders, stroke data where it is demonstrated so.
    std::string error;
    // The lesson list comes from the content sources, not from the built folder, so a picture that
    // the build left out shows up as missing files.
    const auto categories = content::loadCategories(DL_CONTENT_SOURCES, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(categories.size(), 6u);
    for (std::size_t c = 0; c < categories.size(); ++c) {
        const content::Category& cat = categories[c];
        EXPECT_EQ(cat.folder, "classification" + std::to_string(c + 1));
        ASSERT_GE(cat.pictures.size(), 8u) << cat.folder;
        for (const content::Picture& p : cat.pictures) {
            namespace P = lessonformat;
            for (const std::string& f : {P::lineDrawing(cat.folder, p.name), P::finalPicture(cat.folder, p.name),
                                         P::colouringArea(cat.folder, p.name), P::checkpointFile(cat.folder, p.name),
                                         P::pictureButton(cat.folder, p.name)})
                files.push_back(f);
            for (int k = 1; k <= 4; ++k) {
                files.push_back(P::piece(cat.folder, p.name, k));
                files.push_back(P::progressImage(cat.folder, p.name, k));
            }
            // Compared as two booleans, so it fails both ways: when a picture in StrokeData mode
            // has no stroke file, and when a picture in another mode has one.
            const bool strokeData = p.mode == content::DemoMode::StrokeData;
            EXPECT_EQ(fs::exists(resource(P::strokeData(cat.folder, p.name))), strokeData) << cat.folder << "/" << p.name;
        }
    }
    for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(resource(f))) << f;
}

// The built resource root with the picture caches, installed as the engine context, as
// the game loads scene files.
struct ResourceServices {
    // This body runs after the members are built, scope included, so the context's pointers are
    // set only once the caches they point to exist.
    ResourceServices() {
        files.addSearchPath("res");
        context.files = &files;
        context.textures = &textures;
        context.spriteFrames = &frames;
    }
    // The order of these members matters: the texture cache takes the address of files, the frame
    // cache takes both, and scope takes context, so each is built after what it uses and destroyed
    // before it.
    engine::FileSystem files{DL_RESOURCE_ROOT};
    engine::TextureCache textures{&files};
    engine::SpriteFrameCache frames{&textures, &files};
    engine::Context context;
    engine::ScopedContext scope{context};
};

struct SceneManifest {
    std::string file;
    std::vector<std::string> nodes;  // paths of direct-child names, "a/b"
};

// Looks among the direct children only and returns the first with that name. A child without a
// name is passed over, and nullptr means not found, also when the node has no children. The result
// points into the parsed document and is valid only as long as that lives.
const rapidjson::Value* child(const rapidjson::Value& node, const std::string& name) {
    if (!node.HasMember("children")) return nullptr;
    for (const auto& c : node["children"].GetArray())
        if (c.HasMember("name") && name == c["name"].GetString()) return &c;
    return nullptr;
}

std::vector<SceneManifest> scenes() {
    // The loops after this list add numbered nodes by position: out[1] is FollowDrawingLayer,
    // out[3] SwitchDemoGamesLayer, out[4] DrawColorLayer and out[5] DrawGamesLayer. A scene put in
    // among these would shift them and send the names to the wrong file, so new scenes belong
    // after the sixth.
    std::vector<SceneManifest> out = {
        {"res/DemoGamesLayer.csb", {"Show", "Next"}},
        {"res/FollowDrawingLayer.csb", {"Pen"}},
        {"res/PresentationModeAndFollowDrawingLayer.csb", {"PresentationMode", "FollowDrawing", "Home"}},
        {"res/SwitchDemoGamesLayer.csb", {"Home", "btn"}},
        {"res/DrawColorLayer.csb", {"Home", "Save", "Return", "remove", "Fill", "Pen", "penNode"}},
        {"res/DrawGamesLayer.csb", {"penSize", "Save", "Return", "Home", "remove", "DrawingBoard", "tools", "Pen", "penNode", "Panel"}},
        {"res/PlayGamesLayer.csb", {"1", "2", "3", "4", "MoreGame_Button", "OpenSavePng", "WeiXin_share/CircleFriends",
                                    "WeiXin_share/Friends", "WeiXin_Button", "Close_Ad_Button", "Email_Button"}},
        {"res/Edit/Edit.csb", {"bg/title", "bg/Yes", "bg/No"}},
        {"res/Gallery/DeleteQuestion.csb", {"bg/frame", "bg/Yes", "bg/No"}},
        {"commentsWindow/CommentsWindow.csb", {"cancel", "rate", "title"}},
        {"res/ParentalGate/ParentalGate.csb", {"hold", "fill", "cancel"}},
        {"Loading/LoadingLayer.csb", {"Box/Plimo", "Box/OuterBoxNode"}},
        {"MoreGames/MoreScene.csb", {"bg", "test/icon", "test/name", "test/download_btn/text", "Return", "ChildrenGame",
                                     "PuzzleGames", "YoungChildrenLearn"}},
        {"MoreGames_Vertical/MoreScene.csb", {"bg", "test/icon", "test/name", "test/download_btn/text", "Return", "All",
                                              "ChildrenGame", "PuzzleGames", "YoungChildrenLearn"}},
    };
    for (const char* holder : {"drawPngSprite_GB/", "process/", "process_GB/"})
        for (const auto& n : numbered(holder, 4)) out[1].nodes.push_back(n);
    // Adds nine names for each t: btn/1 and 1/Panel/buttonVector/1 to 8, then the same for 2 up to
    // 6, 54 in all.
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
        // Walks one path a name at a time: for bg/title the first step finds bg below the root,
        // the second finds title below bg. Once child() gives nullptr the loop stops, and the
        // check reports the whole path.
        for (std::string name; node && std::getline(parts, name, '/');) node = child(*node, name);
        EXPECT_NE(node, nullptr) << GetParam().file << ": " << path;
    }
}

// The engine's own loader builds the whole tree without a single problem (every class,
// property, picture and atlas frame resolves), and finds each named node by name.
TEST_P(ContentSceneManifestTest, LoadsWithTheEngineWithoutProblems) {
    // The services must exist before readSceneFile() is called, and they outlive the pool. The
    // inner block ends the life of contents before drain(), so the pool is emptied last, while the
    // caches are still there.
    ResourceServices services;
    engine::AutoreleasePool pool;
    {
        engine::ScopedLogCapture log;
        engine::SceneFileContents contents = engine::readSceneFile(GetParam().file, engine::SceneParts::Nodes);
        ASSERT_TRUE(contents.ok) << GetParam().file;
        // The first logged line is added to the failure text, because the count alone does not say
        // what went wrong; with no line it stays empty.
        EXPECT_EQ(contents.problems, 0u) << GetParam().file << ": "
                                         << (log.lines().empty() ? std::string() : log.lines().front().message);
        // Every button is at least 60 points across, scaled as it is shown (hidden ones too:
        // the catalogue's template button is copied onto every card).
        std::vector<std::pair<const engine::Node*, float>> stack{{contents.root.get(), 1.0f}};
        while (!stack.empty()) {
            auto [n, parentScale] = stack.back();
            stack.pop_back();
            // A negative scale mirrors a node without shrinking it, hence fabs().
            const float sx = parentScale * std::fabs(n->scaleX()), sy = parentScale * std::fabs(n->scaleY());
            if (n->typeName() == "Button") {
                EXPECT_GE(n->contentSize().width * sx, 60.0f) << GetParam().file << ": button " << n->name();
                EXPECT_GE(n->contentSize().height * sy, 60.0f) << GetParam().file << ": button " << n->name();
            }
            // Only one scale is carried down, the smaller of the two, so uneven scaling is judged
            // strictly: below a parent scaled 0.5 by 1, a button of 100 by 100 counts as 50 by 50
            // and fails, though it would stand 100 high.
            for (const engine::Node* c : n->children()) stack.emplace_back(c, std::min(sx, sy));
        }
        for (const std::string& path : GetParam().nodes) {
            const engine::Node* node = contents.root.get();
            std::stringstream parts(path);
            for (std::string name; node && std::getline(parts, name, '/');) node = node->getChildByName(name);
            EXPECT_NE(node, nullptr) << GetParam().file << ": " << path;
        }
    }
    pool.drain();
}

// GoogleTest finds this by argument-dependent lookup to print a parameter, so it has to stay in
// the namespace of SceneManifest. The file name then stands in reports in place of the struct's
// raw bytes.
void PrintTo(const SceneManifest& m, std::ostream* os) { *os << m.file; }

// Runs both TEST_P bodies once for each scene. With no name generator the test names end in the
// position in scenes(), so reordering that list renames tests.
INSTANTIATE_TEST_SUITE_P(Screens, ContentSceneManifestTest, ::testing::ValuesIn(scenes()));

// The width and height of the part of a picture that is plainly drawn (alpha at least
// half): a colour button's disc without its faint shadow.
engine::Size visibleSize(const engine::Image& image) {
    // The limits start inside out, the minimum past the right edge and the maximum at -1, so the
    // first drawn pixel sets both. If none is found maxX stays -1 and the size is 0 by 0. Both
    // ends count: columns 10 to 69 give 69 - 10 + 1 = 60.
    int minX = image.width(), maxX = -1, minY = image.height(), maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y).a >= 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {0, 0};
    return {static_cast<float>(maxX - minX + 1), static_cast<float>(maxY - minY + 1)};
}

// Both boards' colour buttons, as the game compares them with touches (boxes in the scene's
// coordinates): each shows at least 60 points of disc across and up, keeps 20 points from
// the screen's left edge, and no two boxes meet, nor any button's box meets a colour
// button's.
TEST(ContentManifestTest, PaletteButtonsAreLargeAndApart) {
    ResourceServices services;
    engine::AutoreleasePool pool;
    for (const std::string file : {"res/DrawColorLayer.csb", "res/DrawGamesLayer.csb"}) {
        std::ifstream in(resource(file));
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_FALSE(doc.HasParseError()) << file;
        // The scene file is read twice: as JSON for each button's picture name, and through the
        // engine for the box as it is placed and scaled.
        const rapidjson::Value* penJson = child(doc["root"], "penNode");
        ASSERT_NE(penJson, nullptr) << file;

        engine::SceneFileContents contents = engine::readSceneFile(file, engine::SceneParts::Nodes);
        ASSERT_TRUE(contents.ok) << file;
        const engine::Node* pens = contents.root->getChildByName("penNode");
        ASSERT_NE(pens, nullptr) << file;
        // A holder at the origin keeps the buttons' boxes comparable with those of the root's
        // other children, which the last loop relies on.
        EXPECT_EQ(pens->position().x, 0.0f) << file;
        EXPECT_EQ(pens->position().y, 0.0f) << file;
        ASSERT_EQ(pens->children().size(), 20u) << file;

        std::vector<engine::Rect> boxes;
        for (const engine::Node* b : pens->children()) {
            const rapidjson::Value* json = child(*penJson, b->name());
            ASSERT_TRUE(json && json->HasMember("image")) << file << ": " << b->name();
            const engine::Image image = engine::Image::load(resource((*json)["image"].GetString()));
            ASSERT_TRUE(image.valid()) << file << ": " << b->name();
            const engine::Size disc = visibleSize(image);
            const engine::Rect box = b->boundingBox();
            // Scales the disc's share of the picture to the box: a disc of 80 pixels in a picture
            // 100 wide, shown in a box 75 wide, is 80 * 75 / 100 = 60 points and just passes.
            EXPECT_GE(disc.width * box.size.width / static_cast<float>(image.width()), 60.0f) << file << ": " << b->name();
            EXPECT_GE(disc.height * box.size.height / static_cast<float>(image.height()), 60.0f) << file << ": " << b->name();
            // The margin the screen's other controls keep from its edges.
            EXPECT_GE(box.minX(), 20.0f) << file << ": " << b->name();
            // Each box is tested against the earlier ones and stored afterwards, so every pair is
            // compared once and none with itself. boxes[i] belongs to children()[i], because each
            // pass stores exactly one.
            for (std::size_t i = 0; i < boxes.size(); ++i)
                EXPECT_FALSE(box.intersects(boxes[i])) << file << ": " << b->name() << " meets " << pens->children()[i]->name();
            boxes.push_back(box);
        }
        for (const engine::Node* n : contents.root->children()) {
            if (n->typeName() != "Button" && n->name() != "DrawingBoard") continue;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                EXPECT_FALSE(n->boundingBox().intersects(boxes[i])) << file << ": " << n->name() << " meets "
                                                                    << pens->children()[i]->name();
        }
    }
    pool.drain();
}

TEST(ContentManifestTest, TheLogoTimelineReachesFrame90AndFiresItsEvent) {
    std::ifstream in(resource("Loading/Box.csb"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_TRUE(!doc.HasParseError() && doc.HasMember("timeline"));
    EXPECT_GE(doc["timeline"]["length"].GetInt(), 90);
    bool fires = false;
    // One event named 123 at frame 90 or earlier is enough; a later one does not count, even if
    // the timeline is longer.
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
    // Starting from 0 makes item 1 need a tag of at least 1, and the strict comparison refuses two
    // items with the same size.
    int previous = 0;
    for (int i = 1; i <= 8; ++i) {
        const rapidjson::Value* item = child(*panel, std::to_string(i));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->HasMember("tag"));
        EXPECT_GT((*item)["tag"].GetInt(), previous) << "sizes grow from item 1 to 8";
        previous = (*item)["tag"].GetInt();
    }
}

// The catalogue's data files: Base64 of a JSON document whose root's first member is
// the array of entries; every entry carries the seven keys as strings, and its icon is a
// frame of that orientation's atlas.
std::string decodeBase64(const std::string& text) {
    // Collects 6 bits per character and gives out a byte whenever 8 are there. For TWFu: T and W
    // make 12 bits, giving M with 4 left; F makes 10, giving a with 2 left; u makes 8, giving n.
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char ch : text) {
        int d = -1;
        if (ch >= 'A' && ch <= 'Z') d = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') d = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') d = ch - '0' + 52;
        else if (ch == '+') d = 62;
        else if (ch == '/') d = 63;
        // Line breaks and the = padding are skipped like any other character outside the alphabet,
        // so this decoder never reports bad input; the JSON parse after it has to.
        if (d < 0) continue;
        value = (value << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already given out stay in value; the mask drops them here, and since value is
            // unsigned they may shift off the top without harm.
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

TEST(ContentManifestTest, CatalogueFilesDecodeToEntriesWithTheirIcons) {
    for (const std::string folder : {"MoreGames", "MoreGames_Vertical"}) {
        // The atlas is searched as plain text. If it cannot be read the text is empty, and the
        // icon checks fail.
        std::ifstream atlasIn(resource(folder + "/MoreGames.plist"));
        std::stringstream atlas;
        atlas << atlasIn.rdbuf();
        for (const char* name : {"ChildrensGameDT", "YoungChildrenLearnDT", "PuzzleGamesDT"}) {
            const std::string path = folder + "/" + name;
            std::ifstream in(resource(path));
            std::stringstream text;
            text << in.rdbuf();
            rapidjson::Document doc;
            doc.Parse(decodeBase64(text.str()).c_str());
            ASSERT_FALSE(doc.HasParseError()) << path;
            ASSERT_TRUE(doc.IsObject() && doc.MemberCount() > 0) << path;
            // The array is taken by position, whatever the first member is called.
            const rapidjson::Value& entries = doc.MemberBegin()->value;
            ASSERT_TRUE(entries.IsArray() && !entries.Empty()) << path;
            for (const auto& e : entries.GetArray()) {
                // Stricter than the reader, which also takes a number as id and lets keys be
                // absent: the built files must hold all seven as strings.
                for (const char* key : {"id", "name_en", "name_ch", "file", "url_a", "url_i", "open_appname"})
                    EXPECT_TRUE(e.HasMember(key) && e[key].IsString()) << path << ": " << key;
                if (e.HasMember("file") && e["file"].IsString()) {
                    // The surrounding key tags are part of the search, so an icon name cannot
                    // match through a longer name that merely contains it.
                    EXPECT_NE(atlas.str().find("<key>" + folder + "/" + e["file"].GetString() + "</key>"), std::string::npos)
                        << path << ": icon " << e["file"].GetString();
                }
            }
        }
    }
}

}  // namespace
