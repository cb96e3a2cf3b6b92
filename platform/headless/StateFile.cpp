#include "platform/headless/StateFile.h"

#include "engine/app/Engine.h"
#include "platform/headless/JsonWriter.h"

namespace platform {

std::string buildStateJson(engine::Engine& /*engine*/, std::uint64_t frame) {
    JsonWriter json;
    json.beginObject();
    json.integer("frame", static_cast<long long>(frame));
    for (const char* section : {"scene", "tree", "settings", "audio", "host", "files"}) {
        json.key(section);
        json.null();
    }
    json.endObject();
    return json.str();
}

}  // namespace platform
