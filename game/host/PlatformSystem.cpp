/*
 * Creates one object on demand, which asks the host for the language once and later passes
 * addresses on to it. Neither call stops the game when the host lacks the method.
 */
#include "game/host/PlatformSystem.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/host/HostCall.h"
#include "game/host/HostActivity.h"

namespace {
constexpr const char* kTag = "PlatformSystem";
constexpr const char* kLookupFailed = "get java method error.";
}  // namespace

PlatformSystem* PlatformSystem::instance = nullptr;

PlatformSystem* PlatformSystem::getInstance() {
    if (!instance) {
        auto* created = new PlatformSystem();
        created->initLanguage();
        // Set only after the language is known. initLanguage must therefore not call getInstance,
        // which would still find null and create another object without end.
        instance = created;
    }
    return instance;
}

void PlatformSystem::initLanguage() {
    const engine::HostCallResult result =
        engine::hostCalls().callStatic({kHostActivityClassPath, "getLanguage", "()Ljava/lang/String;"}, {});
    if (!result.found()) DL_LOGW(kTag, "%s", kLookupFailed);
    language_ = result.text.value_or("");
}

void PlatformSystem::onURL(std::string url) {
    const std::array<std::string, 1> args{std::move(url)};
    const engine::HostCallResult result =
        engine::hostCalls().callStatic({kHostActivityClassPath, "openURL", "(Ljava/lang/String;)V"}, args);
    if (!result.found()) DL_LOGW(kTag, "%s", kLookupFailed);
}
