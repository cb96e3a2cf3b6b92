// Fonts: whatever the bytes, the font check either refuses them with a reason or passes
// a font that the label lays out and rasterises without reading past the buffer (the
// sanitizer sees a short one: the bytes are copied into a buffer of their own size).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/FontCheck.h"
#include "engine/scene/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const engine::FontCheckResult check = engine::checkFont(bytes);
    if (!check.ok()) return 0;
    if (check.glyphCount < 1) {
        std::fprintf(stderr, "a font without glyphs passed the check\n");
        std::abort();
    }
    // Letters the seeds map, a kerned pair, characters beyond every map, a long word to
    // break and a new line; at a small and a large size.
    static const std::string text = "AB CAB BA\nAAAAAAAAAAAAAAAAAAAA \xE7\x8C\xAB \xF0\x9F\x90\xB1 ABCABC";
    engine::AutoreleasePool pool;  // the labels go with it, each run
    for (float fontSize : {12.0f, 40.0f}) {
        engine::RefPtr<engine::Label> label(engine::Label::createWithFontData(text, bytes, "fuzz.ttf", fontSize, 120.0f));
        if (!label) std::abort();
        label->renderText();
    }
    return 0;
}
