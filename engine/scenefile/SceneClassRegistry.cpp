/*
 * Keeps scene classes in a map by name; adding one leaves pointers from find() valid, since map
 * entries do not move.
 */
#include "engine/scenefile/SceneClassRegistry.h"

#include <cassert>

namespace engine {

SceneClassRegistry& SceneClassRegistry::standard() {
    // Filled inside the static's initialiser, so even the first caller gets the engine classes.
    static SceneClassRegistry* registry = [] {
        auto* r = new SceneClassRegistry();  // lives for the process
        registerEngineSceneClasses(*r);
        return r;
    }();
    return *registry;
}

void SceneClassRegistry::add(std::string name, SceneClass cls) {
    assert(cls.create && "a scene class needs a factory");
    classes_[std::move(name)] = std::move(cls);
}

const SceneClass* SceneClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

}  // namespace engine
