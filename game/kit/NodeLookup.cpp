/*
 * Finds a scene-file node among its parent's direct children and logs each failure once, leaving
 * the null result for the caller to handle.
 */
#include "game/kit/NodeLookup.h"

#include <string>

#include "engine/base/Log.h"

namespace kit {

engine::Node* namedChild(engine::Node* parent, std::string_view name, std::string_view file) {
    engine::Node* node = parent ? parent->getChildByName(name) : nullptr;
    if (!node) {
        // A string_view need not end in a zero byte, which %s relies on, so both are copied into
        // strings first.
        const std::string n(name), f(file);
        DL_LOGW("scene", "%s: no node \"%s\"%s; the step that needs it is skipped", f.c_str(), n.c_str(),
                parent ? "" : " (its parent is missing)");
    }
    return node;
}

void warnWrongClass(engine::Node* node, std::string_view name, std::string_view file) {
    const std::string n(name), f(file), c(node->typeName());
    DL_LOGW("scene", "%s: node \"%s\" is a %s, not the kind expected; the step that needs it is skipped", f.c_str(),
            n.c_str(), c.c_str());
}

}  // namespace kit
