// The headless script parser: no input may crash it; a script it accepts holds only
// commands the player can carry out, and a refused one names a line of the text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/headless/Script.h"

namespace {

[[noreturn]] void fault(const char* what, int line) {
    std::fprintf(stderr, "%s (line %d)\n", what, line);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::ParsedScript script = platform::parseScript(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!script.ok()) {
        // Reading through error relies on it being set whenever ok() is false.
        if (script.error->line < 1 || script.error->line > lines) fault("the error names no line of the text", script.error->line);
        if (script.error->message.empty()) fault("the error says nothing", script.error->line);
        if (!script.commands.empty()) fault("a refused script kept commands", script.error->line);
        return 0;
    }
    int last = 0;
    for (const platform::ScriptCommand& c : script.commands) {
        // Equal line numbers pass, so one line may yield several commands; only a step backwards
        // is a fault.
        if (c.line < 1 || c.line > lines || c.line < last) fault("a command out of line order", c.line);
        last = c.line;
        // NaN fails both range comparisons, so without the isfinite test it would pass as a valid
        // time.
        if (!std::isfinite(c.seconds) || c.seconds < 0 || c.seconds > platform::kScriptMaxSeconds)
            fault("a time out of range", c.line);
        // The upper bound is the longest allowed time counted in frames, multiplied as long.
        if (c.frames < 0 || c.frames > static_cast<long>(platform::kScriptMaxSeconds) * platform::kScriptFramesPerSecond)
            fault("a frame count out of range", c.line);
        for (const engine::Vec2& p : c.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) fault("a point that is no number", c.line);
    }
    return 0;
}
