/*
 * Walks a list of picture paths, each finished load starting the next, until the list runs out or
 * the warm-up is ended. The position, the paths asked for and the ended flag live in a state
 * object shared with the pending completion, which therefore finds them valid even after the
 * PictureWarmUp is destroyed.
 */
#include "engine/render/PictureWarmUp.h"

#include "engine/assets/TextureCache.h"
#include "engine/base/Context.h"
#include "engine/render/Renderer.h"

namespace engine {

struct PictureWarmUp::State {
    std::vector<std::string> pictures;
    std::size_t next = 0;
    std::vector<std::string> requested;  // not cached before: the warm-up's own loads
    bool ended = false;                  // completions only end the keeping
};

namespace {

TextureCache* contextTextures() { return hasContext() ? context().textures : nullptr; }

}  // namespace

PictureWarmUp::~PictureWarmUp() { end(); }

void PictureWarmUp::start(std::vector<std::string> pictures) {
    if (state_ || !contextTextures()) return;
    state_ = std::make_shared<State>();
    state_->pictures = std::move(pictures);
    loadNext(state_);
}

void PictureWarmUp::loadNext(const std::shared_ptr<State>& state) {
    TextureCache* textures = contextTextures();
    if (!textures || state->ended) return;
    // Cached pictures advance the position but stay out of `requested`, so end() does not release
    // a preload this warm-up never asked for.
    while (state->next < state->pictures.size() && textures->textureForKey(state->pictures[state->next]))
        ++state->next;
    if (state->next >= state->pictures.size()) return;
    const std::string path = state->pictures[state->next++];
    state->requested.push_back(path);
    textures->addImageAsync(path, [state, path](Texture2D* texture) {
        if (!state->ended) {
            // A null texture takes this branch too, so one failed load does not stop the chain.
            Renderer* renderer = hasContext() ? context().renderer : nullptr;
            if (texture && renderer) renderer->prepareOnGpu(*texture);
            return loadNext(state);
        }
        // end() ran while this load was under way, so its keeping is ended here, once the load has
        // completed.
        if (TextureCache* cache = contextTextures()) cache->endPreload(path);
    });
}

void PictureWarmUp::end() {
    if (!state_ || state_->ended) return;
    state_->ended = true;
    TextureCache* textures = contextTextures();
    if (!textures) return;
    for (const std::string& path : state_->requested) textures->endPreload(path);
}

std::size_t PictureWarmUp::requested() const { return state_ ? state_->next : 0; }

std::size_t PictureWarmUp::total() const { return state_ ? state_->pictures.size() : 0; }

}  // namespace engine
