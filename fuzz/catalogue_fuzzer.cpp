// Fuzzes the more-games catalogue's reading path: a catalogue file's text through the
// Base64 decoder, the JSON parser and the entry reader. Checks that a result that says
// "read" carries no more entries than the array had, and that a failure carries none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "game/kit/CatalogueFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const engine::LogLine&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kit::CatalogueContents contents = kit::readCatalogueText(text);
    if (contents.status != kit::CatalogueStatus::Read && (!contents.entries.empty() || contents.gameCount != 0)) std::abort();
    if (contents.entries.size() > static_cast<std::size_t>(contents.gameCount)) std::abort();
    return 0;
}
