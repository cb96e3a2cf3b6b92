// Names of nodes as the code calls them, for what a shell writes about a run: the state
// files of headless runs and the frame figures of the benchmarks.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace platform {

// The node's class as the code names it, without namespaces: the dynamic type, so a
// game screen shows as itself even where it does not override typeName().
std::string nodeClassName(const engine::Node& node);

// "Scene/LoadingLayer": the scene's class, then its layers' (its direct children that are
// layers) in child order, joined by "/"; "none" for no scene.
std::string describeScene(const engine::Node* scene);

}  // namespace platform
