/*
 * Keeps textures by resolved path and loads missing ones, either at once or on a single worker
 * thread. An asynchronous load goes from addImageAsync into the shared request queue, is decoded
 * by work(), and comes back through the main thread queue, where the texture is made and the
 * waiting callbacks run. The mutex guards only the request queue and its flags; the texture,
 * waiting and kept maps are touched on the main thread alone. Pictures loaded asynchronously are
 * also marked as kept, which lets them survive a cleanup while unused, within a byte limit.
 */
#include "engine/assets/TextureCache.h"

#include <algorithm>

#include <sys/stat.h>

#include "engine/base/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RegularFile.h"

namespace engine {

// Held through a shared_ptr by the cache, the worker and each posted delivery, so a delivery that
// runs after the cache is gone can still read alive.
struct TextureCache::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;  // the worker has nothing in hand
    std::deque<Request> requests;
    bool working = false;
    bool stopping = false;
    bool alive = true;  // main thread only
};

namespace {
bool isRegularFile(const std::string& path) { return isRegularFileAt(path); }
}  // namespace

TextureCache::TextureCache(FileSystem* files, MainThreadQueue* mainQueue)
    : files_(files), mainQueue_(mainQueue), shared_(std::make_shared<Shared>()) {}

TextureCache::~TextureCache() {
    shared_->alive = false;
    {
        // Setting stopping under the lock keeps the worker from missing it between testing its
        // condition and going to sleep.
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->requests.clear();
    }
    shared_->wake.notify_all();
    // A decode already in hand is finished and posted before the join returns, so the queue it
    // posts to must still exist here.
    if (worker_.joinable()) worker_.join();
}

FileSystem* TextureCache::files() const {
    if (files_) return files_;
    return hasContext() ? context().files : nullptr;
}

MainThreadQueue* TextureCache::mainQueue() const {
    if (mainQueue_) return mainQueue_;
    return hasContext() ? context().mainQueue : nullptr;
}

std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty()) return {};
    FileSystem* fs = files();
    if (!path.empty() && path[0] == '/') {
        // Full paths are accepted inside the writable folder only (saved drawings).
        if (fs) {
            const std::string& writable = fs->writablePath();
            // The prefix test alone would accept a path that starts in the writable folder and
            // climbs out through "/../".
            if (writable.empty() || path.compare(0, writable.size(), writable) != 0 ||
                path.find("/../") != std::string::npos) {
                DL_LOGW("texture", "refusing %s: outside the writable folder", path.c_str());
                return {};
            }
        }
        return isRegularFile(path) ? path : std::string();
    }
    if (fs) return fs->fullPathForFilename(path);
    return isRegularFile(path) ? path : std::string();
}

// The path is tried as given first, because addTexture stores its keys unresolved; only then is it
// resolved to the full path that loaded pictures are stored under.
Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    const std::string full = resolve(path);
    if (full.empty()) return nullptr;
    it = textures_.find(full);
    return it != textures_.end() ? it->second.get() : nullptr;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string full = resolve(path);
    if (full.empty()) {
        DL_LOGW("texture", "picture not found: %s", path.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second.get();
    std::string error;
    Image image = Image::load(full, &error);
    if (!image.valid()) {
        DL_LOGW("texture", "cannot load %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::create(std::move(image), full);
    if (texture) textures_[full] = texture;
    return texture;
}

// With a queue, the callback is posted and does not run inside this call; without one, the picture
// loads here and the callback runs before the return.
void TextureCache::addImageAsync(const std::string& path, LoadCallback done) {
    MainThreadQueue* queue = mainQueue();
    if (!queue) {
        // Nowhere to deliver later: load now.
        Texture2D* texture = addImage(path);
        if (done) done(texture);
        return;
    }
    const std::string full = resolve(path);
    if (full.empty()) {
        DL_LOGW("texture", "picture not found: %s", path.c_str());
        if (done) queue->post([done] { done(nullptr); });
        return;
    }
    if (auto it = textures_.find(full); it != textures_.end()) {
        // The captured reference keeps the texture alive until the callback runs, even if the
        // cache drops it in between.
        RefPtr<Texture2D> texture = it->second;
        if (done) queue->post([done, texture] { done(texture.get()); });
        return;
    }
    auto& callbacks = waiting_[full];
    // An empty callback is stored too, since the size of this list tells whether the file has
    // already been requested.
    callbacks.push_back(std::move(done));
    if (callbacks.size() > 1) return;  // already on its way
    ++pending_;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->requests.push_back({path, full, queue});
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    shared_->wake.notify_one();
}

void TextureCache::work() {
    std::shared_ptr<Shared> shared = shared_;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->requests.empty(); });
            if (shared->stopping) return;
            request = std::move(shared->requests.front());
            shared->requests.pop_front();
            // Set under the same lock as the pop, so waitForDecodes cannot see an empty queue
            // while a picture is still in hand.
            shared->working = true;
        }
        std::string error;
        // Decoding runs without the lock, so new requests can be queued meanwhile. The shared
        // pointer lets the posted function be copied without copying pixels, and still allows the
        // image to be moved out of it.
        auto image = std::make_shared<Image>(Image::load(request.fullPath, &error));
        // Converting here spares the main thread the work: the texture's constructor then finds
        // the pixels already premultiplied.
        image->premultiplyAlpha();
        request.queue->post([this, shared, request, image, error] {
            // Nothing of the cache may be touched before this test, as this may have been
            // destroyed.
            if (!shared->alive) return;
            --pending_;
            Texture2D* texture = nullptr;
            if (image->valid()) {
                auto existing = textures_.find(request.fullPath);
                // addImage may have loaded the same file during the decode; that texture is handed
                // out and the new pixels are dropped, so one path keeps one texture.
                if (existing != textures_.end()) {
                    texture = existing->second.get();
                } else {
                    texture = Texture2D::create(std::move(*image), request.fullPath);
                    if (texture) {
                        textures_[request.fullPath] = texture;
                        kept_[request.fullPath] = ++keptSerial_;
                    }
                }
            } else {
                DL_LOGW("texture", "cannot load %s: %s", request.key.c_str(), error.c_str());
            }
            // Holds the texture through the loop, as a callback may remove it from the cache.
            RefPtr<Texture2D> keep(texture);
            // The list is taken out before any callback runs, so one that requests the same path
            // again after a failure starts a new load instead of growing the list being walked.
            auto callbacks = std::move(waiting_[request.fullPath]);
            waiting_.erase(request.fullPath);
            for (auto& done : callbacks)
                if (done) done(texture);
        });
        {
            std::lock_guard lock(shared->mutex);
            shared->working = false;
        }
        shared->idle.notify_all();
    }
}

// Waits for decoding only: each result is posted before working is cleared, so on a normal return
// the deliveries are queued, but their callbacks still need the main thread queue to run.
void TextureCache::waitForDecodes() {
    std::unique_lock lock(shared_->mutex);
    shared_->idle.wait(lock, [&] { return shared_->stopping || (shared_->requests.empty() && !shared_->working); });
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    textures_[key] = texture;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    kept_.erase(path);
    if (textures_.erase(path) > 0) return;
    const std::string full = resolve(path);
    if (full.empty()) return;
    textures_.erase(full);
    kept_.erase(full);
}

// Walks the whole map because addTexture can store one texture under several keys.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            kept_.erase(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// The texture stays cached but loses its protection: the next removeUnusedTextures drops it if
// nothing else holds it.
void TextureCache::endPreload(const std::string& path) {
    if (kept_.erase(path) > 0) return;
    const std::string full = resolve(path);
    if (!full.empty()) kept_.erase(full);
}

bool TextureCache::isPreload(const std::string& path) const {
    if (kept_.count(path)) return true;
    const std::string full = resolve(path);
    return !full.empty() && kept_.count(full) > 0;
}

// Loads under way are not cancelled; their deliveries add their textures again afterwards.
void TextureCache::removeAllTextures() {
    textures_.clear();
    kept_.clear();
}

// A reference count of 1 means that only the cache holds the texture. Unused textures without a
// kept mark go at once; unused kept ones are dropped from the oldest on until the rest fit in
// kKeptBytes. Kept textures still in use do not count towards that limit.
void TextureCache::removeUnusedTextures() {
    std::vector<std::pair<std::uint64_t, std::string>> keptUnused;
    for (auto it = textures_.begin(); it != textures_.end();) {
        const bool unused = it->second->referenceCount() == 1;
        const auto kept = kept_.find(it->first);
        if (unused && kept == kept_.end()) {
            it = textures_.erase(it);
            continue;
        }
        if (unused) keptUnused.emplace_back(kept->second, it->first);
        ++it;
    }
    std::size_t bytes = 0;
    for (const auto& k : keptUnused) {
        const Texture2D* t = textures_[k.second].get();
        // Four bytes per pixel: a 1024x512 texture counts as 2,097,152 bytes.
        bytes += static_cast<std::size_t>(t->pixelsWide()) * static_cast<std::size_t>(t->pixelsHigh()) * 4;
    }
    // Pairs compare by their first part, the keep number, so the earliest loaded come first.
    std::sort(keptUnused.begin(), keptUnused.end());
    for (const auto& k : keptUnused) {
        if (bytes <= kKeptBytes) break;
        const Texture2D* t = textures_[k.second].get();
        bytes -= static_cast<std::size_t>(t->pixelsWide()) * static_cast<std::size_t>(t->pixelsHigh()) * 4;
        textures_.erase(k.second);
        kept_.erase(k.second);
    }
    for (auto it = kept_.begin(); it != kept_.end();)
        it = textures_.count(it->first) ? std::next(it) : kept_.erase(it);
}

}  // namespace engine
