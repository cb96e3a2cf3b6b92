#include "game/kit/JsonText.h"

namespace kit {

rapidjson::Document* parseJsonText(std::string_view text) {
    auto* document = new rapidjson::Document();
    // An empty view may carry a null pointer; RapidJSON wants a real (empty) buffer.
    if (text.empty()) text = std::string_view("", 0);
    document->Parse<kJsonParseFlags>(text.data(), text.size());
    return document;
}

}  // namespace kit
