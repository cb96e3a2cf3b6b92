// Reading the headless runner's state files in end-to-end tests: the tree search and the
// node fields the lesson tests look at, and the lesson pictures of a built resource root.
#pragma once

#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/ShellRun.h"

namespace dltest {

// The state file `path`, parsed (not an object when missing or malformed).
inline rapidjson::Document loadState(const std::filesystem::path& path) {
    rapidjson::Document d;
    d.Parse(readAll(path).c_str());
    return d;
}

// Depth-first search of a state file's tree.
inline const rapidjson::Value* findNode(const rapidjson::Value& node,
                                        const std::function<bool(const rapidjson::Value&)>& match) {
    if (match(node)) return &node;
    if (node.HasMember("children"))
        for (const auto& child : node["children"].GetArray())
            if (const rapidjson::Value* found = findNode(child, match)) return found;
    return nullptr;
}

// The first node of that name (depth first) in the tree, or null.
inline const rapidjson::Value* named(const rapidjson::Value& tree, const char* name) {
    return findNode(tree, [&](const rapidjson::Value& n) { return n["name"] == name; });
}
inline const rapidjson::Value* named(const rapidjson::Document& state, const char* name) {
    return named(state["tree"], name);
}

// The first node of that class in the tree, or null.
inline const rapidjson::Value* ofClass(const rapidjson::Document& state, const char* className) {
    return findNode(state["tree"], [&](const rapidjson::Value& n) { return n["class"] == className; });
}

// The spoken lines of a state file's audio section, oldest first, as their files under
// "voice/<language>/" without ".mp3" ("watch", "name.classification1.1").
inline std::vector<std::string> spokenLines(const rapidjson::Document& state) {
    std::vector<std::string> lines;
    for (const auto& line : state["audio"]["voice"].GetArray()) {
        std::string path = line["path"].GetString();
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) path.erase(0, slash + 1);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".mp3") == 0) path.resize(path.size() - 4);
        lines.push_back(path);
    }
    return lines;
}

inline bool visible(const rapidjson::Value* node) { return node && (*node)["visible"].GetBool(); }

inline std::string texture(const rapidjson::Value* node) {
    return node && node->HasMember("texture") ? (*node)["texture"].GetString() : std::string();
}

// Segments drawn into a clipping node's stencil (a draw node, or a node holding one).
inline int stencilSegments(const rapidjson::Value& clipper) {
    if (!clipper.HasMember("stencil")) return 0;
    const rapidjson::Value* draw =
        findNode(clipper["stencil"], [](const rapidjson::Value& n) { return n["class"] == "DrawNode"; });
    return draw && draw->HasMember("segments") ? (*draw)["segments"].GetInt() : 0;
}

// The lesson pictures of a resource root: every picture with stroke data or a checkpoint
// file, by category.
inline std::map<std::string, std::set<std::string>> lessonPictures(const std::filesystem::path& resources) {
    namespace fs = std::filesystem;
    std::map<std::string, std::set<std::string>> pictures;
    const auto collect = [&](const fs::path& folder, const std::string& prefix, const std::string& suffix) {
        if (!fs::is_directory(folder)) return;
        for (const auto& category : fs::directory_iterator(folder)) {
            if (!category.is_directory()) continue;
            for (const auto& file : fs::directory_iterator(category.path())) {
                const std::string name = file.path().filename().string();
                if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
                    pictures[category.path().filename().string()].insert(
                        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
            }
        }
    };
    collect(resources / "res" / "DrawDemo", "date", ".plist");
    collect(resources / "res" / "FollowDrawing", "FollowDemoDrawing", ".csb");
    return pictures;
}

}  // namespace dltest
