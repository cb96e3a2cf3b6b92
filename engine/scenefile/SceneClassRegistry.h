// SceneClassRegistry: the node classes a scene file may name, each with a factory that
// makes the node and a reader for the class's own properties.
//
// The loader reads the properties every node has (name, tag, position, ...) itself;
// a class reader reads only what its class adds (a sprite's picture, a button's three
// pictures, a list's margins) and asks for each key through SceneProperties, so that
// unknown keys can be reported. `adopt` puts a built child into its parent; most
// classes add it as a child, a ListView appends an item, a PageView a page.
//
// standard() holds every engine class (Node, Layer, ColorLayer, Sprite, Label, Button,
// Layout, ScrollView, ListView, PageView, Menu, MenuImageItem); the game may register its own
// classes in it, before it loads files. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Node;
class SceneProperties;

struct SceneClass {
    // A new autoreleased node, or null if it cannot be made. Classes that need their
    // properties to be made (a label's font) read them here.
    std::function<Node*(SceneProperties&)> create;
    // Reads the class's own properties into the node. May be empty.
    std::function<void(Node&, SceneProperties&)> read;
    // Puts `child` into `parent` (its local z-order is already set); returns false, after
    // reporting through `childProperties`, when the parent refuses it. Empty: addChild.
    std::function<bool(Node& parent, Node& child, SceneProperties& childProperties)> adopt;
};

class SceneClassRegistry {
public:
    // The registry with every engine class.
    static SceneClassRegistry& standard();

    // Adds or replaces a class. `cls.create` must be set (asserted).
    void add(std::string name, SceneClass cls);
    // The class of that name, or null.
    const SceneClass* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }

private:
    std::map<std::string, SceneClass, std::less<>> classes_;
};

// Fills `registry` with the engine's classes (what standard() starts with).
void registerEngineSceneClasses(SceneClassRegistry& registry);

}  // namespace engine
