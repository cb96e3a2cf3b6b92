// TextureCache: pictures loaded once and shared by every sprite that shows them.
//
// Paths are resource names looked up along the file system's search paths, or full
// paths inside the writable folder (saved drawings). A texture is cached under the
// full path it resolved to, so "res/a.png" and "a.png" naming the same file share one
// texture. A missing or undecodable picture gives null and a warning (tag "texture")
// and is not cached, so a later call tries again.
//
// addImageAsync() reads and decodes on a worker thread and calls back on the main
// thread (through engine::context().mainQueue) with the texture, or null on failure;
// requests for a picture already cached call back on the next main-queue run.
// The cache must outlive the main-thread queue runs that deliver its completions;
// destroying it waits for the worker and drops undelivered completions.
// Main thread only, except for the worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/assets/Texture2D.h"
#include "engine/base/Ref.h"

namespace engine {

class FileSystem;
class MainThreadQueue;

class TextureCache {
public:
    // `files` and `mainQueue` null: those of the current engine context at each use.
    explicit TextureCache(FileSystem* files = nullptr, MainThreadQueue* mainQueue = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture, loading it first when needed; null when it does not load.
    Texture2D* addImage(const std::string& path);
    using LoadCallback = std::function<void(Texture2D*)>;
    void addImageAsync(const std::string& path, LoadCallback done);
    // Adds a texture made in code under a key (replacing what was there).
    void addTexture(const std::string& key, Texture2D* texture);

    // The cached texture for that path, or null (never loads).
    Texture2D* textureForKey(const std::string& path) const;
    // Drops the cache's reference; sprites that show it keep it alive.
    void removeTextureForKey(const std::string& path);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops the pictures that nothing shows any more (the cache holds the last
    // reference), as when the scene that showed them has gone. Pictures loaded with
    // addImageAsync (preloads: cached on purpose) stay, up to kKeptBytes of them unused,
    // the oldest going first beyond that.
    void removeUnusedTextures();
    static constexpr std::size_t kKeptBytes = 32u << 20;
    // Ends a preload's keeping: the picture stays cached while something shows it and goes
    // at the first purge after that, like any other (for a warm-up whose screen has come).
    // Nothing happens for a picture that is not a preload.
    void endPreload(const std::string& path);
    // Whether that picture is cached as a preload.
    bool isPreload(const std::string& path) const;
    std::size_t size() const { return textures_.size(); }

    // Async loads still waiting for their completion.
    std::size_t pendingLoads() const { return pending_; }
    // Blocks until the worker has decoded every request made so far and posted its
    // completion to the main-thread queue (headless runs: a load then completes at the
    // same frame in every run).
    void waitForDecodes();

private:
    struct Request {
        std::string key;
        std::string fullPath;
        MainThreadQueue* queue = nullptr;
    };
    struct Decoded;
    FileSystem* files() const;
    MainThreadQueue* mainQueue() const;
    // The full path a name resolves to (empty when it does not).
    std::string resolve(const std::string& path) const;
    void work();

    FileSystem* files_;
    MainThreadQueue* mainQueue_;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::unordered_map<std::string, std::uint64_t> kept_;  // preloads, by load order
    std::uint64_t keptSerial_ = 0;
    std::unordered_map<std::string, std::vector<LoadCallback>> waiting_;
    std::size_t pending_ = 0;

    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace engine
