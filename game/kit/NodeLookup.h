// The one lookup screens use for the named nodes of their scene files: a direct child
// by name, of the expected class. A node that is missing (or of another class) gives
// null and one warning naming the scene file and the node, so the screen skips the
// step that needs it and still comes up.
#pragma once

#include <string_view>

#include "engine/scene/Node.h"

namespace kit {

// The direct child `name` of `parent`, or null (logged with `file` and `name`; a null
// parent is logged too). Main thread only.
engine::Node* namedChild(engine::Node* parent, std::string_view name, std::string_view file);

void warnWrongClass(engine::Node* node, std::string_view name, std::string_view file);

// The same, of class T; a node of another class counts as missing (logged).
template <class T>
T* namedChildAs(engine::Node* parent, std::string_view name, std::string_view file) {
    engine::Node* node = namedChild(parent, name, file);
    if (!node) return nullptr;
    T* typed = dynamic_cast<T*>(node);
    if (!typed) warnWrongClass(node, name, file);
    return typed;
}

}  // namespace kit
