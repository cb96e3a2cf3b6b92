// The scene-file loader: no document may crash it, whatever its JSON holds; a tree it
// builds can enter and leave a scene, and a timeline it reads can play.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/timeline/Timeline.h"

namespace {
// Made once in LLVMFuzzerInitialize and kept for the whole process, so the inputs share its
// services.
engine::Engine* gEngine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const engine::LogLine&) {});
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dl-scene-fuzz";
    std::filesystem::create_directories(dir);
    gEngine = new engine::Engine(engine::EngineConfig{dir.string(), (dir / "data").string()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    {
        // The enclosing block destroys contents, and with it this reference to the tree, before
        // the pool is drained below.
        engine::SceneFileContents contents = engine::readSceneText(text, "fuzz", engine::SceneParts::NodesAndAnyTimeline);
        if (contents.root) {
            engine::Node* root = contents.root.get();
            if (contents.timeline) {
                engine::Timeline* timeline = engine::Timeline::create(contents.timeline);
                root->runAction(timeline);
                timeline->playAll(true);
            }
            root->onEnter();
            // No frame loop runs here, so the actions are stepped by hand: three steps of 1/60 s,
            // 0.05 s in all.
            for (int i = 0; i < 3; ++i) gEngine->services().actions->update(1.0f / 60.0f);
            root->onExit();
        }
    }
    // Done for each input, even one that gave no tree; otherwise autoreleased objects would pile
    // up from one input to the next.
    engine::AutoreleasePool::current().drain();
    return 0;
}
