// What the two catalogue screens share: the node lookup that logs what is missing, the
// language choice, and one entry's card (picture, icon, name, download button), built
// from the scene file's card template.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/kit/CatalogueFile.h"

namespace kit {

// The direct child of that name, or null with one log line naming `where`.
engine::Node* childNamed(engine::Node* parent, std::string_view name, const char* where);
template <class T>
T* childAs(engine::Node* parent, std::string_view name, const char* where) {
    return dynamic_cast<T*>(childNamed(parent, name, where));
}

// The Chinese forms are used where the language code begins with "zh-Hans".
bool usesChinese(const std::string& languageCode);

struct CardStyle {
    std::string folder;  // "MoreGames/" or "MoreGames_Vertical/": icons, font, captions
    float fontSize = 18.0f;
    float lineWidth = 150.0f;
};

// A card for `entry` from the card picture's sprite frame, with the template's "icon",
// "name" and "download_btn" (holding "text") copied to their places. The download
// button is returned through `button` (null when the template has none). Null when the
// card picture is unknown. A missing icon frame leaves the icon out (logged).
engine::Sprite* buildCard(const game& entry, engine::Node* cardTemplate, const std::string& cardPicture,
                          const CardStyle& style, bool chinese, engine::Button** button);

// Keeps a wrapped label within `maxHeight` points: smaller type first (down to
// `minFontSize`), then the text is cut at a word with "..." at its end.
void fitLabelHeight(engine::Label* label, float maxHeight, float minFontSize);

}  // namespace kit
