/*
 * Loads sprite atlases and keeps their frames by name. The file overload finds the texture's path
 * and hands the text on to addSpriteFramesFromString, which parses it, loads the texture and
 * registers the frames. Two maps are kept in step: frames_ gives the frame and the atlas it came
 * from, and atlases_ lists the names an atlas registered, so that it can be removed as a unit.
 * Names are shared by all atlases, and the latest registration wins.
 */
#include "engine/assets/SpriteFrameCache.h"

#include <cmath>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/assets/PropertyList.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// A whole, non-negative number of pixels from an entry; false when absent or bad.
bool pixels(const ValueMap& entry, const char* key, float& out, bool required, float fallback = 0) {
    // An absent required key fails; an absent optional one takes the fallback. A present but bad
    // value fails either way: 12.5, for example, differs from its floor.
    auto it = entry.find(key);
    if (it == entry.end()) {
        out = fallback;
        return !required;
    }
    const auto n = it->second.toNumber();
    if (!n || *n < 0 || *n > 65536 || std::floor(*n) != *n) return false;
    out = static_cast<float>(*n);
    return true;
}

// Keeps the slash, so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache::SpriteFrameCache(TextureCache* textures, FileSystem* files) : textures_(textures), files_(files) {}

// Looked up on each call, so a cache built without its own texture cache uses whatever the context
// holds at that moment.
TextureCache* SpriteFrameCache::textures() const {
    if (textures_) return textures_;
    return hasContext() ? context().textures : nullptr;
}

FileSystem* SpriteFrameCache::files() const {
    if (files_) return files_;
    return hasContext() ? context().files : nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& atlasPath) {
    FileSystem* fs = files();
    if (!fs) {
        DL_LOGW("atlas", "no file system to read %s", atlasPath.c_str());
        return false;
    }
    const auto text = fs->readFile(atlasPath);
    if (!text) {
        DL_LOGW("atlas", "atlas not found: %s", atlasPath.c_str());
        return false;
    }
    // Parsed here just for the texture name; the call at the end parses the same text again for
    // the frames.
    const ValueMap root = readPropertyListMapFromString(*text, atlasPath);
    auto texture = root.find("texture");
    if (texture == root.end() || !texture->second.isString() || texture->second.asString().empty()) {
        DL_LOGW("atlas", "%s names no texture", atlasPath.c_str());
        return false;
    }
    // The texture name is taken relative to the atlas's own folder.
    return addSpriteFramesFromString(*text, atlasPath, folderOf(atlasPath) + texture->second.asString());
}

bool SpriteFrameCache::addSpriteFramesFromString(const std::string& text, const std::string& atlasName,
                                                 const std::string& texturePath) {
    const ValueMap root = readPropertyListMapFromString(text, atlasName);
    auto framesIt = root.find("frames");
    if (framesIt == root.end() || !framesIt->second.isMap()) {
        DL_LOGW("atlas", "%s has no frames", atlasName.c_str());
        return false;
    }
    TextureCache* cache = textures();
    Texture2D* texture = cache ? cache->addImage(texturePath) : nullptr;
    if (!texture) {
        DL_LOGW("atlas", "the texture %s of %s does not load", texturePath.c_str(), atlasName.c_str());
        return false;
    }
    // Comes after the checks for frames and texture, so a reload that fails there keeps the old
    // frames. It also clears names that the new text no longer has.
    removeSpriteFramesFromFile(atlasName);
    std::vector<std::string>& names = atlases_[atlasName];
    for (const auto& [name, value] : framesIt->second.asValueMap()) {
        const ValueMap& entry = value.asValueMap();
        float x, y, w, h, tx, ty, ow, oh;
        // The order matters: w and h must be read before they serve as fallbacks for the original
        // size, and && stops at the first failure, before an unset float is used. The trimmed part
        // must fit the original: trimX 10 with width 50 needs an originalWidth of at least 60.
        const bool ok = value.isMap() && pixels(entry, "x", x, true) && pixels(entry, "y", y, true) &&
                        pixels(entry, "width", w, true) && pixels(entry, "height", h, true) &&
                        pixels(entry, "trimX", tx, false) && pixels(entry, "trimY", ty, false) &&
                        pixels(entry, "originalWidth", ow, false, w) && pixels(entry, "originalHeight", oh, false, h) &&
                        w > 0 && h > 0 && tx + w <= ow && ty + h <= oh;
        if (!ok) {
            DL_LOGW("atlas", "%s: frame %s has a bad or missing size or place; skipped", atlasName.c_str(), name.c_str());
            continue;
        }
        auto rotatedIt = entry.find("rotated");
        const bool rotated = rotatedIt != entry.end() && rotatedIt->second.asBool();
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(x, y, w, h), rotated, Vec2(tx, ty), Size(ow, oh));
        if (!frame) continue;  // outside the texture: logged
        frame->setName(name);
        // Takes over a name another atlas registered. That atlas still lists it, but the entry now
        // carries this atlas's name.
        frames_[name] = Entry{frame, atlasName};
        names.push_back(name);
    }
    // True even when entries were skipped.
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // The empty atlas name marks a frame made in code, so removing an atlas that once supplied
    // this name leaves it in place.
    frames_[name] = Entry{frame, {}};
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& atlasPath) {
    auto atlas = atlases_.find(atlasPath);
    if (atlas == atlases_.end()) return;
    for (const std::string& name : atlas->second) {
        auto it = frames_.find(name);
        // A listed name may have been removed or taken over since, so the entry is erased only if
        // it still belongs to this atlas.
        if (it != frames_.end() && it->second.atlas == atlasPath) frames_.erase(it);
    }
    atlases_.erase(atlas);
}

// The name stays in its atlas's list, where a later removal of the atlas skips it.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAll() {
    frames_.clear();
    atlases_.clear();
}

}  // namespace engine
