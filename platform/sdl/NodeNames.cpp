/*
 * Takes a node's dynamic type from RTTI and demangles it, falling back to typeName() when that
 * fails.
 */
#include "platform/sdl/NodeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

namespace platform {

std::string nodeClassName(const engine::Node& node) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) return std::string(node.typeName());
    std::string_view name(demangled.get());
    // "game::Menu" becomes "Menu", but a template's name stays whole, since its last "::" may lie
    // inside the arguments.
    if (name.find('<') == std::string_view::npos) {
        if (const std::size_t colons = name.rfind("::"); colons != std::string_view::npos) name.remove_prefix(colons + 2);
    }
    return std::string(name);
}

std::string describeScene(const engine::Node* scene) {
    if (!scene) return "none";
    std::string out = nodeClassName(*scene);
    for (const engine::Node* child : scene->children())
        if (dynamic_cast<const engine::Layer*>(child)) out += "/" + nodeClassName(*child);
    return out;
}

}  // namespace platform
