// SpriteFrameCache: named picture frames, filled from atlases.
//
// An atlas is a property list (docs/atlas-format.md) naming its texture and listing
// its frames by name. Loading an atlas adds (or replaces) its frames; removing it
// drops exactly the frames it added. Bad entries are skipped with a warning (tag
// "atlas"); an atlas that cannot be read or whose texture does not load adds nothing
// and gives false. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/SpriteFrame.h"
#include "engine/base/Ref.h"

namespace engine {

class FileSystem;
class TextureCache;

class SpriteFrameCache {
public:
    // Null services: those of the current engine context at each use.
    explicit SpriteFrameCache(TextureCache* textures = nullptr, FileSystem* files = nullptr);

    // Loads the atlas at a resource path; its texture path is taken relative to the
    // atlas's folder. Returns whether it loaded; loading it again reloads it.
    bool addSpriteFramesWithFile(const std::string& atlasPath);
    // Parses atlas text (tests, tools); texturePath is a resource path.
    bool addSpriteFramesFromString(const std::string& text, const std::string& atlasName,
                                   const std::string& texturePath);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null for an unknown name (no log line; callers decide).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool isAtlasLoaded(const std::string& atlasPath) const { return atlases_.count(atlasPath) > 0; }

    // Drops the frames the atlas added (a frame replaced by a later atlas stays).
    void removeSpriteFramesFromFile(const std::string& atlasPath);
    void removeSpriteFrameByName(const std::string& name);
    void removeAll();
    std::size_t size() const { return frames_.size(); }

private:
    TextureCache* textures() const;
    FileSystem* files() const;

    TextureCache* textures_;
    FileSystem* files_;
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string atlas;
    };
    std::unordered_map<std::string, Entry> frames_;
    std::unordered_map<std::string, std::vector<std::string>> atlases_;
};

}  // namespace engine
