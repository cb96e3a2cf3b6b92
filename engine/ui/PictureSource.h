// Where a widget's picture comes from: a picture file found along the resource search
// paths, or a sprite frame by name from the sprite-frame cache.
#pragma once

namespace engine {

enum class PictureSource { File, SpriteFrame };

}  // namespace engine
