// Writing scene files (docs/scene-format.md): a small tree of nodes turned into the
// JSON text the scene-file loader reads.
#pragma once

#include <string>
#include <vector>

#include "content/builder/lessons/Layout.h"

namespace content {

// Properties are written in the order they were set. set() appends without looking for the key, so
// setting one twice writes it twice.
struct SceneNode {
    std::string cls;
    std::string name;
    std::vector<std::pair<std::string, std::string>> props;  // key, JSON value
    std::vector<SceneNode> children;

    SceneNode(std::string c, std::string n) : cls(std::move(c)), name(std::move(n)) {}

    // The value must already be JSON: text needs its quotes, as jsonString() gives them, while 110
    // goes in bare as a number.
    SceneNode& set(const std::string& key, const std::string& json) { props.emplace_back(key, json); return *this; }
    SceneNode& at(double x, double y);
    SceneNode& at(Point p) { return at(p.x, p.y); }
    SceneNode& anchor(double x, double y);
    SceneNode& image(const std::string& path);           // Sprite
    SceneNode& button(const std::string& normal, const std::string& pressed);
    SceneNode& visible(bool v) { return set("visible", v ? "true" : "false"); }
    SceneNode& scale(double s);
    // Returns the stored child, so later changes reach the file. The reference holds until another
    // add() on this parent makes the vector reallocate.
    SceneNode& add(SceneNode child) { children.push_back(std::move(child)); return children.back(); }
};

SceneNode sprite(const std::string& name, const std::string& image, Point at);
SceneNode buttonNode(const std::string& name, const std::string& normal, const std::string& pressed, Point at);

std::string jsonString(const std::string& s);
std::string sceneFileText(const SceneNode& root);

}  // namespace content
