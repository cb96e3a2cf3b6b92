// Who may include whom: every C++ file of the product (engine/, game/, platform/,
// lesson-format/, content/) read for its #include lines and held against the table below,
// the one that docs/architecture.md explains. Besides the folder arrows:
//   - GL's headers (<GLES2/...>, <EGL/...>, <KHR/...>) only under engine/render, neither
//     directly nor through one of our headers that includes them;
//   - SDL's headers only in the SDL shells (platform/sdl, desktop, web, android) and the two engine
//     services that sit on SDL (engine/audio, engine/host);
//   - a quoted include names a file from the repository's root, and every folder of the
//     product has a row in the table (a new folder gets its rules when it is made).
// Tests, benchmarks and fuzzers are not held to it: they reach into every layer on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Include {
    std::string path;
    bool angle = false;  // <...>: a system or library header
};

struct SourceFile {
    std::string path;  // from the repository's root
    std::vector<Include> includes;
};

struct FolderRule {
    const char* folder;
    std::vector<const char*> mayInclude;  // folders, or "engine/" for every engine folder
};

// The engine's floors: base at the bottom; the services above it; the scene with what a
// node uses (actions, timing, input), the one group whose folders know each other both
// ways; ui, timeline and scenefile above the scene; app at the top. The game stands on
// the engine and on the lesson-format contract; the shells stand on both.
#define DL_SERVICES "engine/base", "engine/assets", "engine/render", "engine/audio", "engine/store", "engine/host"
#define DL_SCENE_GROUP "engine/scene", "engine/actions", "engine/timing", "engine/input"
const std::vector<FolderRule> kRules = {
    {"engine/base", {}},
    {"engine/assets", {"engine/base"}},
    {"engine/render", {"engine/base", "engine/assets"}},
    {"engine/audio", {"engine/base"}},
    {"engine/store", {"engine/base"}},
    {"engine/host", {"engine/base"}},
    {"engine/net", {"engine/base"}},
    {"engine/scene", {DL_SERVICES, DL_SCENE_GROUP}},
    {"engine/actions", {DL_SERVICES, DL_SCENE_GROUP}},
    {"engine/timing", {DL_SERVICES, DL_SCENE_GROUP}},
    {"engine/input", {DL_SERVICES, DL_SCENE_GROUP}},
    {"engine/timeline", {DL_SERVICES, DL_SCENE_GROUP}},
    {"engine/ui", {DL_SERVICES, DL_SCENE_GROUP}},
    {"engine/scenefile", {DL_SERVICES, DL_SCENE_GROUP, "engine/ui", "engine/timeline"}},
    {"engine/app", {"engine/"}},
    {"lesson-format", {}},
    {"game/navigation", {"engine/"}},
    {"game/host", {"engine/"}},
    // What every screen may use to answer a child: sounds, celebrations and the voice.
    {"game/feedback", {"engine/", "lesson-format"}},
    {"game/voice", {"engine/", "lesson-format", "game/host"}},
    // The grown-ups' choices that several screens read (volumes, tracing help, hand).
    {"game/settings", {"engine/"}},
    {"game/kit", {"engine/", "game/host", "game/feedback"}},
    {"game/lessons", {"engine/", "lesson-format", "game/kit", "game/host", "game/navigation", "game/feedback", "game/voice",
                      "game/settings"}},
    {"game/boards", {"engine/", "lesson-format", "game/kit", "game/host", "game/navigation", "game/feedback", "game/voice",
                      "game/settings"}},
    {"game/menus", {"engine/", "lesson-format", "game/lessons", "game/kit", "game/host", "game/navigation", "game/feedback",
                    "game/voice", "game/settings"}},
    {"game/app", {"engine/", "lesson-format", "game/"}},
    {"platform/sdl", {"engine/"}},
    {"platform/headless", {"engine/", "platform/sdl"}},
    {"platform/desktop", {"engine/", "game/", "platform/sdl", "platform/headless"}},
    {"platform/web", {"engine/", "game/", "platform/sdl", "platform/headless"}},
    {"platform/android", {"engine/", "game/", "platform/sdl"}},
    {"content", {"engine/base", "engine/assets", "lesson-format"}},
};
#undef DL_SERVICES
#undef DL_SCENE_GROUP

const std::vector<std::string> kSdlFolders = {"platform/sdl", "platform/desktop", "platform/web", "platform/android",
                                              "engine/audio", "engine/host"};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// "engine/scene/Node.h" -> "engine/scene"; "lesson-format/Placements.h" -> "lesson-format";
// "content/builder/x.h" -> "content". Empty for a path outside the product.
std::string folderOf(const std::string& path) {
    for (const char* root : {"engine/", "game/", "platform/"}) {
        if (!startsWith(path, root)) continue;
        const std::size_t slash = path.find('/', std::string(root).size());
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    for (const char* root : {"lesson-format/", "content/"})
        if (startsWith(path, root)) return std::string(root, std::string(root).size() - 1);
    return {};
}

const FolderRule* ruleFor(const std::string& folder) {
    for (const FolderRule& rule : kRules)
        if (folder == rule.folder) return &rule;
    return nullptr;
}

bool isGlHeader(const Include& inc) {
    return inc.angle && (startsWith(inc.path, "GLES") || startsWith(inc.path, "EGL/") ||
                         startsWith(inc.path, "KHR/") || startsWith(inc.path, "GL/"));
}

bool isSdlHeader(const Include& inc) {
    return inc.angle && (startsWith(inc.path, "SDL") || startsWith(inc.path, "SDL2/"));
}

// The fault of one include line, or empty when the table allows it.
std::string includeFault(const std::string& from, const Include& inc) {
    const std::string folder = folderOf(from);
    const FolderRule* rule = ruleFor(folder);
    if (!rule) return from + ": the folder '" + folder + "' has no row in the layer rules";
    if (isGlHeader(inc) && folder != "engine/render")
        return from + ": includes GL's <" + inc.path + "> outside engine/render";
    if (isSdlHeader(inc) && std::find(kSdlFolders.begin(), kSdlFolders.end(), folder) == kSdlFolders.end())
        return from + ": includes SDL's <" + inc.path + "> outside the SDL shells and services";
    if (inc.angle) return {};
    const std::string target = folderOf(inc.path);
    if (target.empty()) return from + ": \"" + inc.path + "\" is not named from the repository's root";
    if (target == folder) return {};
    for (const char* allowed : rule->mayInclude) {
        const std::string a(allowed);
        if (a.back() == '/' ? startsWith(target, a) : target == a) return {};
    }
    return from + ": " + folder + " may not include " + target + " (\"" + inc.path + "\")";
}

// Every fault of a set of files: the include lines against the table, and the files
// outside engine/render that reach GL through one of the set's headers.
std::vector<std::string> layerFaults(const std::vector<SourceFile>& files) {
    std::vector<std::string> faults;
    std::map<std::string, const SourceFile*> byPath;
    for (const SourceFile& f : files) byPath[f.path] = &f;
    std::map<std::string, bool> exposesGl;  // memo; false while being visited (no loops)
    std::function<bool(const std::string&)> reachesGl = [&](const std::string& path) {
        if (auto known = exposesGl.find(path); known != exposesGl.end()) return known->second;
        exposesGl[path] = false;
        const auto file = byPath.find(path);
        bool gl = false;
        if (file != byPath.end())
            for (const Include& inc : file->second->includes) gl = gl || isGlHeader(inc) || (!inc.angle && reachesGl(inc.path));
        return exposesGl[path] = gl;
    };
    for (const SourceFile& f : files) {
        if (!ruleFor(folderOf(f.path))) {  // one line a file, not one an include
            faults.push_back(f.path + ": the folder '" + folderOf(f.path) + "' has no row in the layer rules");
            continue;
        }
        for (const Include& inc : f.includes) {
            if (std::string fault = includeFault(f.path, inc); !fault.empty()) faults.push_back(fault);
            else if (!inc.angle && folderOf(f.path) != "engine/render" && reachesGl(inc.path))
                faults.push_back(f.path + ": reaches GL through \"" + inc.path + "\" outside engine/render");
        }
    }
    return faults;
}

std::vector<SourceFile> readProduct(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::set<std::string> kSources = {".h", ".hpp", ".cpp", ".cc", ".c"};
    std::vector<SourceFile> files;
    for (const char* top : {"engine", "game", "platform", "lesson-format", "content"}) {
        for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
            if (it->is_directory() && it->path().filename().string().front() == '.') {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || !kSources.count(it->path().extension().string())) continue;
            SourceFile file{fs::relative(it->path(), root).generic_string(), {}};
            std::ifstream in(it->path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, kInclude)) file.includes.push_back({m[2].str(), m[1].str() == "<"});
            files.push_back(std::move(file));
        }
    }
    return files;
}

TEST(LayerRules, EachKindOfFaultIsFoundAndTheAllowedArrowsPass) {
    struct Case {
        const char* from;
        Include include;
        bool fault;
    };
    const Case cases[] = {
        {"platform/headless/HeadlessRunner.h", {"platform/desktop/FrameStats.h"}, true},
        {"platform/sdl/FrameStats.cpp", {"platform/headless/StateFile.h"}, true},
        {"platform/desktop/main.cpp", {"platform/headless/Script.h"}, false},
        {"platform/web/WebMain.cpp", {"platform/sdl/SdlView.h"}, false},
        {"platform/android/jni/SdlMain.cpp", {"platform/sdl/SdlView.h"}, false},
        {"platform/android/jni/SdlMain.cpp", {"platform/headless/Script.h"}, true},
        {"engine/scene/Node.h", {"game/app/AppDelegate.h"}, true},
        {"engine/base/Log.cpp", {"engine/scene/Node.h"}, true},
        {"engine/scene/Node.cpp", {"engine/actions/Action.h"}, false},
        {"engine/actions/Action.cpp", {"engine/scene/Node.h"}, false},
        {"engine/scene/Node.cpp", {"engine/app/Stage.h"}, true},
        {"engine/render/Renderer.cpp", {"engine/scene/Node.h"}, true},
        {"engine/ui/Button.cpp", {"lesson-format/Placements.h"}, true},
        {"game/boards/DrawColorGames.cpp", {"lesson-format/Placements.h"}, false},
        {"game/lessons/FollowDrawing.cpp", {"game/menus/PlayGameLayer.h"}, true},
        {"game/menus/CommentsLayer.cpp", {"platform/sdl/SdlView.h"}, true},
        {"lesson-format/Placements.h", {"engine/base/Geometry.h"}, true},
        {"content/builder/lessons/Lesson.cpp", {"lesson-format/LessonPaths.h"}, false},
        {"content/builder/lessons/Lesson.cpp", {"game/lessons/DataManager.h"}, true},
        {"engine/render/Renderer.cpp", {"GLES2/gl2.h", true}, false},
        {"game/menus/PlayGameLayer.cpp", {"GLES2/gl2.h", true}, true},
        {"platform/sdl/SdlView.cpp", {"EGL/egl.h", true}, true},
        {"game/lessons/FollowDrawing.cpp", {"SDL.h", true}, true},
        {"platform/web/WebLoop.cpp", {"SDL.h", true}, false},
        {"game/kit/CH.cpp", {"vector", true}, false},
        {"game/kit/CH.cpp", {"Base64.h"}, true},
        {"tools/new/Thing.cpp", {"engine/base/Log.h"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!includeFault(c.from, c.include).empty(), c.fault) << c.from << " -> " << c.include.path;
}

TEST(LayerRules, GlReachedThroughOurOwnHeaderCountsOutsideTheRenderer) {
    const std::vector<SourceFile> files = {
        {"engine/render/GL.h", {{"GLES2/gl2.h", true}}},
        {"engine/render/GpuObjects.h", {{"engine/render/GL.h"}}},
        {"engine/render/Renderer.h", {{"engine/base/Color.h"}}},
        {"engine/render/Renderer.cpp", {{"engine/render/GpuObjects.h"}}},
        {"engine/scene/Sprite.cpp", {{"engine/render/Renderer.h"}, {"engine/render/GpuObjects.h"}}},
    };
    const std::vector<std::string> faults = layerFaults(files);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("engine/scene/Sprite.cpp: reaches GL through \"engine/render/GpuObjects.h\""),
              std::string::npos)
        << faults[0];
}

TEST(LayerRules, TheProductKeepsEveryRule) {
    const std::vector<SourceFile> files = readProduct(DL_SOURCE_ROOT);
    std::set<std::string> folders;
    for (const SourceFile& f : files) folders.insert(folderOf(f.path));
    // The walk saw the product: every folder of the table that holds code, and the
    // platform's sub-folders among them.
    EXPECT_GT(files.size(), 300u);
    for (const char* folder : {"platform/sdl", "platform/headless", "platform/desktop", "platform/web",
                               "platform/android", "lesson-format", "engine/render", "content"})
        EXPECT_TRUE(folders.count(folder)) << folder;
    std::string all;
    for (const std::string& fault : layerFaults(files)) all += fault + "\n";
    EXPECT_EQ(all, "") << "layer faults";
}

}  // namespace
