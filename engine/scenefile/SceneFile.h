// Scene files: node trees and timelines from the JSON documents of docs/scene-format.md.
//
//   Node* root = loadSceneNode("res/PlayGamesLayer.csb");     // autoreleased, or null
//   if (root) addChild(root);
//   Timeline* tl = loadSceneTimeline("Loading/Box.csb");      // autoreleased, or null
//
// Files are read through the engine context's FileSystem (search paths, confinement);
// pictures resolve through the texture cache and the sprite-frame cache. A missing or
// malformed file is logged (tag "scene") with its path and the reason, and yields null:
// callers skip what needs it. Problems inside a file that still loads (an unknown class
// or property, a value of the wrong type) are logged with their place in the file and
// skipped. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/timeline/TimelineData.h"

namespace engine {

class Node;
class Timeline;
class SceneClassRegistry;

// The node tree of the file's "root", autoreleased; null when the file is missing or
// malformed, has no root, or its root cannot be built.
Node* loadSceneNode(std::string_view path);
// A new idle timeline over the file's "timeline", autoreleased; null when the file is
// missing or malformed or has no timeline. Run it on a node, then play().
Timeline* loadSceneTimeline(std::string_view path);

// The picture files the tree of a scene file names (its nodes' `image`, `normal`,
// `pressed`, `disabled` and `background` pictures given as files; frames of atlases are
// not listed), each once, in the order of the tree. Nothing is built and no picture is
// read, so this is cheap enough to learn ahead what a scene will show (to warm the
// texture cache). Null when the file is missing or malformed, is not version 1 or has no
// root: with one log line (tag "scene", the path and the reason), or, when `why` is
// given, with the reason there and no log line (the caller says what it skips).
std::optional<std::vector<std::string>> scenePictureFiles(std::string_view path, std::string* why = nullptr);

// What reading one document gave.
struct SceneFileContents {
    RefPtr<Node> root;                             // null when not asked for or not built
    std::shared_ptr<const TimelineData> timeline;  // null when not asked for or absent
    bool ok = false;         // every part asked for was read
    unsigned problems = 0;   // problems logged (a failure counts as one)
};

// What to read: the tree, the timeline, both (each required), or the tree (required)
// with the timeline when the file has one (the viewer's choice).
enum class SceneParts { Nodes, Timeline, Both, NodesAndAnyTimeline };

// Reads a document from text; `sourceName` names it in the log. The tree is built with
// the classes of `registry` (the standard one when null).
SceneFileContents readSceneText(std::string_view text, std::string_view sourceName, SceneParts parts,
                                const SceneClassRegistry* registry = nullptr);
// The same for a file found through the context's FileSystem.
SceneFileContents readSceneFile(std::string_view path, SceneParts parts, const SceneClassRegistry* registry = nullptr);

}  // namespace engine
