// Writes pictures read back from the GPU as PNG files on a worker thread, so that a
// save costs the main thread no encoding time. Renderer-internal.
//
// Each job unpremultiplies, encodes (PngWriter: zlib level 1, SUB filter) and writes
// atomically; a failure is logged (tag "render") and reported. The completion runs on
// the main thread: posted to the given MainThreadQueue, or, without one, kept until
// runFallbackCompletions(). The destructor finishes every queued job before it
// returns, so no requested picture is lost at shutdown.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/assets/Image.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

class ImageSaver {
public:
    using Done = std::function<void(bool ok, const std::string& path, const std::string& error)>;

    ImageSaver();
    ~ImageSaver();
    ImageSaver(const ImageSaver&) = delete;
    ImageSaver& operator=(const ImageSaver&) = delete;

    // `bottomUp`: the rows come bottom first (as GL reads them) and are flipped here.
    // `existing`: what the write does when something already has the path's name.
    void save(Image image, std::string path, Done done, MainThreadQueue* completions, bool bottomUp = false,
              ExistingTarget existing = ExistingTarget::Replace);
    // Reports a save that failed before it reached the worker, with the reason (its
    // completion runs like a worker's).
    void reportFailure(const std::string& path, const std::string& error, const Done& done,
                       MainThreadQueue* completions);
    // Blocks until every job handed in so far is written (or failed).
    void waitIdle();
    std::size_t pending() const;
    // Runs completions of jobs that had no main-thread queue. Main thread.
    void runFallbackCompletions() { fallback_.runPending(); }

private:
    struct Job {
        Image image;
        std::string path;
        Done done;
        MainThreadQueue* completions;
        bool bottomUp;
        ExistingTarget existing;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    MainThreadQueue fallback_;
    std::thread worker_;
};

}  // namespace engine
