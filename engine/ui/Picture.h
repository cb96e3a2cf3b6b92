// Widget pictures: a name resolved to a sprite frame, from a picture file (through
// the texture cache) or from the sprite-frame cache.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/PictureSource.h"

namespace engine {

class Sprite;
class SpriteFrame;

// The frame for the picture, or null when it cannot be found (logged with the tag
// "ui" and the name; an empty name gives null without a log line). The result is
// shared with the caches; retain it to keep it.
SpriteFrame* findPicture(const std::string& name, PictureSource source);

// Loads a widget's picture for one of its states into slot. An empty name changes
// nothing and gives true; a name that cannot be found leaves slot as it is and gives
// false (logged). When the picture is stored, onStored runs (to resize and show it).
bool loadStatePicture(RefPtr<SpriteFrame>& slot, const std::string& name, PictureSource source,
                      const std::function<void()>& onStored);

// Shows frame on the sprite, keeping the sprite's content size.
// Nothing happens when the sprite already shows it.
void showKeepingSize(Sprite& sprite, SpriteFrame* frame);

}  // namespace engine
