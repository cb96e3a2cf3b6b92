/*
 * Turns a tree of SceneNode into indented JSON text. The setters store each property's value as
 * finished JSON, so number() and jsonString() do the formatting and quoting when a property is
 * set, and write() later only joins the strings as it walks down from the root.
 */
#include "content/builder/screens/SceneFile.h"

#include <cstdio>

namespace content {
namespace {

// Keeps at most two decimals: 1039.36 stays as it is, while 100 becomes "100.00" and then "100".
// The point from "%.2f" stops the zero stripping, so the zeros of 100 itself survive.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Ends without a comma or line break, because only the caller knows whether a sibling follows.
// Children sit two levels deeper, one for the "children" key and one for the list.
void write(const SceneNode& n, int depth, std::string& out) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    out += pad + "{ \"class\": " + jsonString(n.cls) + ", \"name\": " + jsonString(n.name);
    for (const auto& [k, v] : n.props) out += ", " + jsonString(k) + ": " + v;
    if (n.children.empty()) {
        out += " }";
        return;
    }
    out += ",\n" + pad + "  \"children\": [\n";
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        write(n.children[i], depth + 2, out);
        out += i + 1 < n.children.size() ? ",\n" : "\n";
    }
    out += pad + "  ] }";
}

}  // namespace

SceneNode& SceneNode::at(double x, double y) { return set("position", "[" + number(x) + ", " + number(y) + "]"); }
SceneNode& SceneNode::anchor(double x, double y) { return set("anchor", "[" + number(x) + ", " + number(y) + "]"); }
SceneNode& SceneNode::scale(double s) { return set("scale", number(s)); }
SceneNode& SceneNode::image(const std::string& path) { return set("image", jsonString(path)); }
SceneNode& SceneNode::button(const std::string& normal, const std::string& pressed) {
    set("normal", jsonString(normal));
    return set("pressed", jsonString(pressed));
}

SceneNode sprite(const std::string& name, const std::string& image, Point at) {
    SceneNode n("Sprite", name);
    // With an empty path the node gets no "image" key at all.
    if (!image.empty()) n.image(image);
    n.at(at);
    return n;
}

SceneNode buttonNode(const std::string& name, const std::string& normal, const std::string& pressed, Point at) {
    SceneNode n("Button", name);
    n.button(normal, pressed);
    n.at(at);
    return n;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string sceneFileText(const SceneNode& root) {
    std::string out = "{\n  \"version\": 1,\n  \"root\":\n";
    write(root, 2, out);
    out += "\n}\n";
    return out;
}

}  // namespace content
