/*
 * Turns a JSON scene document into a tree of nodes, a timeline or both, and can list the picture
 * files of a tree without building it. The text is parsed, its version checked and its atlases
 * loaded; then nodes are built from the root down, each made by its registered class and given its
 * class's properties, the common ones and its children, in that order. One SceneReport collects
 * the problems inside the document, while a failure that costs a requested part also clears `ok`.
 * The JSON document lives only during the read, so results must not point into it.
 */
#include "engine/scenefile/SceneFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneAtlases.h"
#include "engine/scenefile/SceneClassRegistry.h"
#include "engine/scenefile/SceneProperties.h"
#include "engine/scenefile/SceneTimelineReader.h"
#include "engine/timeline/Timeline.h"

namespace engine {

namespace {

constexpr int kSupportedVersion = 1;
// Deeper trees are refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 64;

// For what makes a requested part unavailable; problems that are merely skipped go through
// SceneReport instead. The lengths are passed to the log because string views need not end in a
// zero byte.
void failure(SceneFileContents& out, std::string_view file, std::string_view reason) {
    ++out.problems;
    out.ok = false;
    DL_LOGW("scene", "%.*s: cannot be loaded: %.*s", static_cast<int>(file.size()), file.data(),
            static_cast<int>(reason.size()), reason.data());
}

// "line L, column C" of a byte offset.
std::string textPosition(std::string_view text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The place with the node's name, when it has one: `root/children[2] ("Home")`.
std::string namedPlace(const rapidjson::Value& v, const std::string& place) {
    auto name = v.FindMember("name");
    if (name == v.MemberEnd() || !name->value.IsString()) return place;
    return place + " (\"" + std::string(name->value.GetString(), name->value.GetStringLength()) + "\")";
}

// Builds depth first: build() makes a node, and adoptChild() calls it again for each child before
// attaching the result. A skipped child comes back as null and costs only its own subtree; a null
// root costs the whole tree.
class TreeBuilder {
public:
    TreeBuilder(const SceneClassRegistry& registry, SceneReport& report) : registry_(registry), report_(report) {}

    // The built node (autoreleased), or null when it was skipped.
    Node* build(const rapidjson::Value& v, std::string place, int depth) {
        if (!v.IsObject()) {
            report_.problem(place, "a node must be an object; skipped");
            return nullptr;
        }
        // The root is at depth 0, so a node at depth 64 is still built and one at 65 is skipped.
        if (depth > kMaxDepth) {
            report_.problem(place, "nodes nested deeper than " + std::to_string(kMaxDepth) + " levels; skipped");
            return nullptr;
        }
        // From here the place carries the name, and children extend it: the third child, called
        // Home, of a root called Main is reported as root ("Main")/children[2] ("Home").
        place = namedPlace(v, place);
        SceneProperties props(&v, report_, place);

        const std::optional<std::string> className = props.text("class");
        if (!className) {
            // A "class" of the wrong type was already reported by text(), so only a missing one is
            // reported here. These early returns bypass reportUnknownKeys(), so a skipped node
            // does not have its other keys listed as well.
            if (!props.has("class")) props.report("a node needs a \"class\"; the node and its children are skipped");
            return nullptr;
        }
        const SceneClass* cls = registry_.find(*className);
        if (!cls) {
            props.report("unknown class \"" + *className + "\"; the node and its children are skipped");
            return nullptr;
        }
        Node* node = cls->create(props);
        if (!node) {
            props.report("a " + *className + " could not be made; skipped");
            return nullptr;
        }
        if (cls->read) cls->read(*node, props);
        // Common properties come after the class's own so that "size" wins: a sprite's picture
        // sets its content size, and an explicit size then replaces it.
        readCommon(*node, props);

        // Children are read straight from the JSON, not through `props`, so the key must be marked
        // by hand or it would be reported as unknown.
        props.markKnown("children");
        auto children = v.FindMember("children");
        if (children != v.MemberEnd()) {
            if (!children->value.IsArray()) {
                props.report("\"children\" must be an array; ignored");
            } else {
                rapidjson::SizeType i = 0;
                for (const auto& c : children->value.GetArray()) {
                    const std::string childPlace = place + "/children[" + std::to_string(i++) + "]";
                    adoptChild(*cls, *node, c, childPlace, depth + 1);
                }
            }
        }
        props.reportUnknownKeys();
        return node;
    }

private:
    void adoptChild(const SceneClass& parentClass, Node& parent, const rapidjson::Value& c, const std::string& place,
                    int depth) {
        Node* child = build(c, place, depth);
        if (!child) return;
        // The child's reader already ran; a second reader reports a refusal at the child's place.
        if (parentClass.adopt) {
            // Gives the same place text that build() used for this child. The result of `adopt` is
            // not needed: the refusal is already reported, and the child simply stays unattached.
            SceneProperties childProps(&c, report_, namedPlace(c, place));
            parentClass.adopt(parent, *child, childProps);
        } else {
            parent.addChild(child, child->localZOrder());
        }
    }

    // An absent property and an invalid one both read as nothing, so either leaves the node with
    // the value its factory or class reader gave it.
    static void readCommon(Node& node, SceneProperties& props) {
        if (auto s = props.size("size")) node.setContentSize(*s);
        if (auto name = props.text("name")) node.setName(*name);
        if (auto tag = props.integer("tag", INT32_MIN, INT32_MAX)) node.setTag(*tag);
        if (auto p = props.point("position")) node.setPosition(*p);
        if (auto a = props.point("anchor")) node.setAnchorPoint(*a);
        if (auto s = props.scale("scale")) node.setScale(s->x, s->y);
        if (auto r = props.number("rotation")) node.setRotation(*r);
        if (auto vis = props.boolean("visible")) node.setVisible(*vis);
        if (auto o = props.integer("opacity", 0, 255)) node.setOpacity(static_cast<std::uint8_t>(*o));
        if (auto c = props.colour("color")) node.setColor(*c);
        if (auto z = props.integer("zOrder", INT32_MIN, INT32_MAX)) node.setLocalZOrder(*z);
        if (auto g = props.number("globalZOrder")) node.setGlobalZOrder(*g);
    }

    const SceneClassRegistry& registry_;
    SceneReport& report_;
};

}  // namespace

SceneFileContents readSceneText(std::string_view text, std::string_view sourceName, SceneParts parts,
                                const SceneClassRegistry* registry) {
    SceneFileContents out;
    SceneReport report{std::string(sourceName)};
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap, so deep nesting does not use up the call
    // stack while parsing; the depth limit applies later, in build().
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        failure(out, sourceName,
                std::string("invalid JSON at ") + textPosition(text, doc.GetErrorOffset()) + ": " +
                    rapidjson::GetParseError_En(doc.GetParseError()));
        return out;
    }
    if (!doc.IsObject()) {
        failure(out, sourceName, "the document is not a JSON object");
        return out;
    }
    SceneProperties top(&doc, report, "top level");
    const std::optional<int> version = top.integer("version", INT32_MIN, INT32_MAX);
    if (!version || *version != kSupportedVersion) {
        failure(out, sourceName,
                version ? "unsupported version " + std::to_string(*version) + " (this engine reads version 1)"
                        : std::string("no \"version\" (this engine reads version 1)"));
        // A "version" given as a string counts twice, once for its wrong type and once for the
        // failure; version 2 or a missing version counts once.
        out.problems += report.problems;
        return out;
    }
    const bool wantNodes = parts != SceneParts::Timeline;
    const bool timelineOptional = parts == SceneParts::NodesAndAnyTimeline;
    // Nodes leaves the timeline out, Timeline and Both require it, and NodesAndAnyTimeline wants
    // it only if the key is there, so its absence is then no failure.
    const bool wantTimeline = parts != SceneParts::Nodes && (!timelineOptional || doc.HasMember("timeline"));
    // Marked even when not asked for, so that reading one part of a document does not report the
    // other as unknown.
    top.markKnown("root");
    top.markKnown("timeline");
    const std::optional<std::vector<std::string>> atlases = top.textList("atlases");
    top.reportUnknownKeys();

    // Holds until a requested part fails, when failure() clears it. A failed tree does not stop
    // the timeline from being read.
    out.ok = true;
    if (wantNodes) {
        // Looked up through a const view: comparing mutable member iterators is
        // ambiguous in C++20 with clang.
        const rapidjson::Value& members = doc;
        auto root = members.FindMember("root");
        if (root == members.MemberEnd()) {
            failure(out, sourceName, "no \"root\" node");
        } else {
            // Must come before the build: class readers look their frames up by name while the
            // nodes are being made.
            if (atlases) loadSceneAtlases(*atlases, top);
            TreeBuilder builder(registry ? *registry : SceneClassRegistry::standard(), report);
            out.root = builder.build(root->value, "root", 0);
            if (!out.root) failure(out, sourceName, "its root node could not be built (see above)");
        }
    }
    if (wantTimeline) {
        const rapidjson::Value& members = doc;
        auto timeline = members.FindMember("timeline");
        if (timeline == members.MemberEnd()) {
            failure(out, sourceName, "no \"timeline\"");
        } else {
            out.timeline = readSceneTimeline(&timeline->value, report);
            if (!out.timeline) failure(out, sourceName, "its timeline could not be read (see above)");
        }
    }
    // Added rather than assigned, because failure() has counted into `out` directly.
    out.problems += report.problems;
    return out;
}

SceneFileContents readSceneFile(std::string_view path, SceneParts parts, const SceneClassRegistry* registry) {
    FileSystem* files = hasContext() ? context().files : nullptr;
    std::optional<std::string> text = files ? files->readFile(path) : std::nullopt;
    if (!text) {
        SceneFileContents out;
        failure(out, path, files ? "the file is missing or cannot be read" : "there is no file system");
        return out;
    }
    return readSceneText(*text, path, parts, registry);
}

namespace {

// The picture properties of the class readers (EngineSceneClasses.cpp).
constexpr std::string_view kPictureKeys[] = {"image", "normal", "pressed", "disabled", "background"};

// Follows the forms that picture() accepts, without reporting the others: a plain string, or an
// object whose single member is "file". A "frame" object leaves `file` null. Keys are matched
// whatever the node's class, and the depth limit is the same as in build().
void collectPictureFiles(const rapidjson::Value& node, int depth, std::vector<std::string>& out) {
    if (!node.IsObject() || depth > kMaxDepth) return;
    for (const auto& m : node.GetObject()) {
        const std::string_view key(m.name.GetString(), m.name.GetStringLength());
        if (std::find(std::begin(kPictureKeys), std::end(kPictureKeys), key) == std::end(kPictureKeys)) continue;
        const rapidjson::Value* file = nullptr;
        if (m.value.IsString()) {
            file = &m.value;
        } else if (m.value.IsObject() && m.value.MemberCount() == 1) {
            const auto& only = *m.value.MemberBegin();
            if (std::string_view(only.name.GetString(), only.name.GetStringLength()) == "file") file = &only.value;
        }
        if (!file || !file->IsString() || file->GetStringLength() == 0) continue;
        std::string name(file->GetString(), file->GetStringLength());
        // The search drops repeats but keeps first-seen order: a.png, b.png, a.png gives a.png,
        // b.png.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
    auto children = node.FindMember("children");
    if (children == node.MemberEnd() || !children->value.IsArray()) return;
    for (const auto& c : children->value.GetArray()) collectPictureFiles(c, depth + 1, out);
}

}  // namespace

std::optional<std::vector<std::string>> scenePictureFiles(std::string_view path, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<std::string>> {
        if (why) {
            *why = reason;
        } else {
            SceneFileContents failed;
            failure(failed, path, reason);
        }
        return std::nullopt;
    };
    FileSystem* files = hasContext() ? context().files : nullptr;
    std::optional<std::string> text = files ? files->readFile(path) : std::nullopt;
    if (!text) {
        return fail(files ? "the file is missing or cannot be read" : "there is no file system");
    }
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text->data(), text->size());
    if (doc.HasParseError()) {
        return fail(std::string("invalid JSON at ") + textPosition(*text, doc.GetErrorOffset()) + ": " +
                    rapidjson::GetParseError_En(doc.GetParseError()));
    }
    const rapidjson::Value& top = doc;
    if (!top.IsObject()) {
        return fail("the document is not a JSON object");
    }
    auto version = top.FindMember("version");
    // The order of the tests matters: the end iterator must not be dereferenced, and GetInt()
    // requires an integer value.
    if (version == top.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kSupportedVersion) {
        return fail("no \"version\" 1 (this engine reads version 1)");
    }
    auto root = top.FindMember("root");
    if (root == top.MemberEnd() || !root->value.IsObject()) {
        return fail("no \"root\" node");
    }
    std::vector<std::string> out;
    collectPictureFiles(root->value, 0, out);
    return out;
}

Node* loadSceneNode(std::string_view path) {
    SceneFileContents contents = readSceneFile(path, SceneParts::Nodes);
    if (!contents.root) return nullptr;
    // The tree is autoreleased by its factory; the RefPtr's reference goes with `contents`.
    return contents.root.get();
}

Timeline* loadSceneTimeline(std::string_view path) {
    SceneFileContents contents = readSceneFile(path, SceneParts::Timeline);
    if (!contents.timeline) return nullptr;
    return Timeline::create(contents.timeline);
}

}  // namespace engine
