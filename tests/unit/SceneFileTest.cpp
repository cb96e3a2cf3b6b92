/*
 * Drives the scene-file loader with fixture files, inline text and randomly damaged documents, and
 * checks the tree, the problem count and the log together. Two grades of failure are kept apart: a
 * fault in the document or its root gives no tree at all, while a fault further down is reported
 * and skipped and the rest still loads. The loader takes its files from the engine context, which
 * the fixture fills in before each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SceneFileTest : public dltest::EngineFixture {
protected:
    // readSceneFile and loadSceneNode take only a name, so without this context entry they would
    // not look in the fixture folder.
    SceneFileTest() : files(DL_TEST_FIXTURES "/scenes") { context.files = &files; }

    // Names come in child order, so comparing with a list checks the order and the absence of
    // extra children too.
    static std::vector<std::string> childNames(const Node& n) {
        std::vector<std::string> names;
        for (const Node* c : n.children()) names.push_back(c->name());
        return names;
    }

    FileSystem files;
};

}  // namespace

TEST_F(SceneFileTest, TreeCarriesEveryCommonProperty) {
    ScopedLogCapture log;
    SceneFileContents contents = readSceneFile("tree.csb", SceneParts::Nodes);
    ASSERT_TRUE(contents.ok);
    // On failure this prints the first logged message; the check for an empty log keeps front()
    // from being called on nothing.
    EXPECT_EQ(contents.problems, 0u) << (log.lines().empty() ? "" : log.lines().front().message);
    Node* tree = contents.root.get();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name(), "Root");
    EXPECT_EQ(tree->contentSize(), Size(1136, 640));
    EXPECT_EQ(childNames(*tree), (std::vector<std::string>{"Box", "1", "2"}));

    Node* box = tree->getChildByName("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tag(), 7);
    EXPECT_EQ(box->position(), Vec2(568, 300));
    EXPECT_EQ(box->anchorPoint(), Vec2(0.5f, 0.25f));
    EXPECT_EQ(box->contentSize(), Size(200, 120));
    EXPECT_FLOAT_EQ(box->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(box->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(box->rotation(), 30.0f);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->opacity(), 128);
    EXPECT_EQ(box->color(), (Color3B{10, 20, 30}));
    EXPECT_EQ(box->localZOrder(), -2);
    EXPECT_FLOAT_EQ(box->globalZOrder(), 100.0f);
    EXPECT_EQ(childNames(*box), (std::vector<std::string>{"Plimo", "OuterBoxNode"}));
    EXPECT_FLOAT_EQ(box->getChildByName("Plimo")->scaleY(), 0.2f);
    EXPECT_EQ(box->getChildByName("OuterBoxNode")->position(), Vec2(1, 2));

    EXPECT_EQ(tree->getChildByName("1")->typeName(), "Layer");
    EXPECT_EQ(tree->getChildByName("2")->localZOrder(), 3);
    // Defaults of a node that sets nothing.
    Node* plain = tree->getChildByName("2");
    EXPECT_EQ(plain->tag(), -1);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->opacity(), 255);
}

TEST_F(SceneFileTest, LoadedTreeLivesThroughTheFrameOnlyWhenKept) {
    Node* tree = loadSceneNode("tree.csb");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->referenceCount(), 1u);  // the pool's reference alone
    // The parent must take the node before the frame ends, since until then only the pool holds
    // it. The lookup after frame() goes through the same pointer and shows that the tree is still
    // alive.
    root->addChild(tree);
    frame();
    EXPECT_EQ(tree->getChildByName("Box")->tag(), 7);
}

TEST_F(SceneFileTest, MissingAndMalformedFilesYieldNullNamingFileAndReason) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"broken-json.csb", "invalid JSON at line 6"},
        {"no-such-file.csb", "missing"},
        {"../scenes/tree.csb", "missing"},  // outside the resource root: refused
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(loadSceneNode(c.file), nullptr) << c.file;
        // The text counted joins the file name and the fixed phrase, so the message must hold both
        // together and appear once.
        EXPECT_EQ(log.count(std::string(c.file) + ": cannot be loaded: "), 1u) << c.file;
        EXPECT_TRUE(log.contains(c.reason)) << c.file;
    }
}

TEST_F(SceneFileTest, MalformedDocumentsTable) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The version has to be a number: the text "1" is treated like no version at all, while the
    // number 2 is recognised and refused. An unknown or absent class is fatal here because it sits
    // on the root; on a child it only drops that child.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"", "invalid JSON at line 1, column 1"},
        {R"({"root": {"class": "Node"}})", "no \"version\""},
        {R"({"version": 2, "root": {"class": "Node"}})", "unsupported version 2"},
        {R"({"version": "1", "root": {"class": "Node"}})", "no \"version\""},
        {R"({"version": 1})", "no \"root\""},
        {R"({"version": 1, "root": 5})", "root node could not be built"},
        {R"({"version": 1, "root": {"class": "Spaceship"}})", "root node could not be built"},
        {R"({"version": 1, "root": {"name": "x"}})", "root node could not be built"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        SceneFileContents contents = readSceneText(c.text, "inline.csb", SceneParts::Nodes);
        EXPECT_FALSE(contents.ok) << c.text;
        EXPECT_EQ(contents.root.get(), nullptr) << c.text;
        // A refusal counts as a problem itself, so a caller that looks only at the count notices
        // it too.
        EXPECT_GE(contents.problems, 1u) << c.text;
        EXPECT_TRUE(log.contains("inline.csb: cannot be loaded: ")) << c.text;
        EXPECT_TRUE(log.contains(c.reason)) << c.text << " / wanted: " << c.reason;
    }
}

TEST_F(SceneFileTest, UnknownClassesAndPropertiesAreReportedWithTheirPlaceAndSkipped) {
    ScopedLogCapture log;
    SceneFileContents contents = readSceneFile("unknown-parts.csb", SceneParts::Nodes);
    ASSERT_TRUE(contents.ok);
    Node* tree = contents.root.get();
    ASSERT_NE(tree, nullptr);
    // The unknown class takes its children with it; the bad entries are gone.
    EXPECT_EQ(childNames(*tree), (std::vector<std::string>{"Kept", "Last"}));
    Node* kept = tree->getChildByName("Kept");
    EXPECT_EQ(kept->tag(), 4);
    // A bad property does not cost the node: it stays in the tree, its good tag of 4 is applied,
    // and position and opacity keep their defaults.
    EXPECT_EQ(kept->position(), Vec2(0, 0));
    EXPECT_EQ(kept->opacity(), 255);

    // Each place is a path from the root with the child's index in the file, so skipped entries
    // still count: "Kept" is children[1] although it ends up first in the tree. A name is added
    // where the node has one.
    const char* expected[] = {
        "unknown-parts.csb: root (\"Root\"): unknown property \"sparkle\"",
        "unknown-parts.csb: root (\"Root\")/children[0] (\"Strange\"): unknown class \"Gizmo\"",
        "root (\"Root\")/children[1] (\"Kept\"): \"position\" must be [x, y]",
        "root (\"Root\")/children[1] (\"Kept\"): \"opacity\" must be a whole number from 0 to 255",
        "root (\"Root\")/children[2]: a node must be an object",
        "root (\"Root\")/children[3] (\"NoClass\"): a node needs a \"class\"",
    };
    for (const char* line : expected) EXPECT_EQ(log.count(line), 1u) << line;
    // Six messages and a count of six: every problem is logged once and nothing else is counted.
    EXPECT_EQ(contents.problems, std::size(expected));
    EXPECT_FALSE(log.contains("Lost"));
}

TEST_F(SceneFileTest, NestingBeyondTheLimitIsCutOffNotFollowed) {
    std::string text = R"({"version": 1, "root": )";
    const int depth = 200;
    // Opens 200 nodes inside each other, puts one more in the innermost, then closes them all,
    // which makes a chain of 201 nodes in well-formed JSON.
    for (int i = 0; i < depth; ++i) text += R"({"class": "Node", "children": [)";
    text += R"({"class": "Node"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "}";
    ScopedLogCapture log;
    SceneFileContents contents = readSceneText(text, "deep.csb", SceneParts::Nodes);
    ASSERT_NE(contents.root.get(), nullptr);
    // The cut is reported once, where it happens, and not for each level below it.
    EXPECT_EQ(log.count("nested deeper than"), 1u);
    int levels = 0;
    // Every node in the chain has at most one child, so following the first child visits them all.
    for (const Node* n = contents.root.get(); n; n = n->children().empty() ? nullptr : n->children().front()) ++levels;
    // The root and 64 levels below it survive; the nodes beneath are dropped while the upper part
    // is still returned.
    EXPECT_EQ(levels, 65);
}

// Damaged documents (bytes replaced, dropped or doubled, JSON tokens thrown in) must
// never crash the loader, whatever they yield; with the sanitizers this also checks
// memory use. The mutations are seeded: every run tries the same documents.
TEST_F(SceneFileTest, DamagedDocumentsNeverCrashTheLoader) {
    const char* fixtures[] = {"tree.csb", "unknown-parts.csb", "timeline.csb", "widgets.csb"};
    const char* tokens[] = {"{", "}", "[", "]", ",", ":", "\"", "null", "-1", "1e309", "\"class\"", "\"children\"",
                            "\"PageView\"", "\"ListView\"", "\"Button\"", "\"keys\"", "\"frame\"", "true"};
    // The standard fixes the numbers mt19937 gives for a seed, and the code reduces them with %
    // because the library's distributions may differ between platforms.
    std::mt19937 random(20261223u);
    // Holds the log of all 1600 damaged documents, four fixtures with 400 rounds each; nothing is
    // checked in it.
    ScopedLogCapture quiet;
    int built = 0;
    for (const char* name : fixtures) {
        const std::optional<std::string> original = files.readFile(name);
        ASSERT_TRUE(original) << name;
        for (int round = 0; round < 400; ++round) {
            std::string text = *original;
            const int edits = 1 + static_cast<int>(random() % 4);
            // Erasing can use up the text, and taking the remainder by a size of 0 would be
            // undefined, so the edits stop there.
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = random() % text.size();
                switch (random() % 4) {
                    // Drops one to eight bytes; erase stops at the end of the text by itself.
                    case 0: text.erase(at, 1 + random() % 8); break;
                    // Any byte value may come up, including zero and ones that are not valid
                    // UTF-8.
                    case 1: text[at] = static_cast<char>(random() % 256); break;
                    case 2: text.insert(at, tokens[random() % std::size(tokens)]); break;
                    // Doubles up to 63 bytes on the spot, which can repeat keys or opening
                    // brackets.
                    case 3: text.insert(at, text.substr(at, random() % 64)); break;
                }
            }
            // Both parts are asked for, so the damage reaches the animation reading as well as the
            // nodes.
            SceneFileContents contents = readSceneText(text, "damaged.csb", SceneParts::Both);
            if (contents.root) ++built;
            // A document may be refused or partly built, but a refusal must never come without a
            // counted problem.
            if (!contents.ok) {
                EXPECT_GE(contents.problems, 1u);
            }
        }
    }
    // Guards the test itself: if every document were refused at the first step, the node-building
    // code would never have been tried.
    EXPECT_GT(built, 0);  // some damage leaves a tree to build
}
