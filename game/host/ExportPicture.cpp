/*
 * Passes a drawing's path and number to a static method of the host and returns its text. An
 * answer without text also becomes "", like a missing method, but logs nothing here.
 */
#include "game/host/ExportPicture.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/host/HostCall.h"
#include "game/host/HostActivity.h"

std::string exportPicture(const std::string& path, int number) {
    const std::array<std::string, 2> args{path, std::to_string(number)};
    const engine::HostCallResult result = engine::hostCalls().callStatic(
        {kHostActivityClassPath, "exportPicture", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"}, args);
    if (!result.found()) {
        DL_LOGW("export", "get java method error.");
        return {};
    }
    return result.text.value_or("");
}
