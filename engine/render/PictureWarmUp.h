// PictureWarmUp: loads the pictures of a screen that is still to come while another one
// runs, so that the coming screen's first frame neither reads, decodes nor uploads them.
//
//     warmUp.start(pictures);   // e.g. those of the next screen's scene file
//     ...                       // frames run; the pictures come one after another
//     warmUp.end();             // the screen that shows them holds them now
//
// The pictures are loaded one asynchronous load at a time through the context's texture
// cache (the next is asked for when the last has come, so at most one decoded picture is
// taken in per frame) and each gets its GPU copy as it comes, through the context's
// renderer where there is one (Renderer::prepareOnGpu, one upload a frame). A picture
// the cache holds already is passed over and left as it is. The cache keeps the
// pictures it loaded for the warm-up as preloads until end(): from then on they stay
// only while something shows them, like any other picture. A load that completes after
// end() only ends its keeping. A picture that does not load is logged by the cache and
// the warm-up goes on with the next.
//
// end() is called by the destructor too. The completions hold shared state, not the
// warm-up itself, so the warm-up (and the screen that owns it) may go before its last
// load has come. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class PictureWarmUp {
public:
    PictureWarmUp() = default;
    ~PictureWarmUp();
    PictureWarmUp(const PictureWarmUp&) = delete;
    PictureWarmUp& operator=(const PictureWarmUp&) = delete;

    // Starts loading `pictures` (resource paths, in that order). Nothing happens when
    // this warm-up was started before, or when the context has no texture cache.
    void start(std::vector<std::string> pictures);
    // Ends the warm-up: no more loads are asked for, and its pictures stop being kept.
    // Nothing happens when it was not started or has ended already.
    void end();

    bool started() const { return state_ != nullptr; }
    // The pictures asked for so far (those found cached count as asked for) and how many
    // were given to start(); 0 and 0 before start().
    std::size_t requested() const;
    std::size_t total() const;

private:
    struct State;
    static void loadNext(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
};

}  // namespace engine
