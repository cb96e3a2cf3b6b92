// Widget pictures: a name resolved to a sprite frame, from a picture file (through
// the texture cache) or from the sprite-frame cache.
#pragma once

#include <string>

#include "engine/ui/PictureSource.h"

namespace engine {

class SpriteFrame;

// The frame for the picture, or null when it cannot be found (logged with the tag
// "ui" and the name; an empty name gives null without a log line). The result is
// shared with the caches; retain it to keep it.
SpriteFrame* findPicture(const std::string& name, PictureSource source);

}  // namespace engine
