/*
 * Hands pictures to one worker thread through a mutex-guarded queue of jobs, and sends each
 * outcome back through a completion queue. save() appends a job and wakes the worker, whose loop
 * in run() takes jobs in the order they came. A count of jobs in hand sits beside the queue, so
 * that waitIdle() and pending() also see work that has left the queue but is not finished.
 */
#include "engine/render/ImageSaver.h"

#include "engine/assets/PngWriter.h"
#include "engine/base/Log.h"

namespace engine {

ImageSaver::ImageSaver() : worker_([this] { run(); }) {}

ImageSaver::~ImageSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void ImageSaver::save(Image image, std::string path, Done done, MainThreadQueue* completions, bool bottomUp,
                      ExistingTarget existing) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(image), std::move(path), std::move(done), completions, bottomUp, existing});
    }
    wake_.notify_one();
}

void ImageSaver::reportFailure(const std::string& path, const std::string& error, const Done& done,
                               MainThreadQueue* completions) {
    if (!done) return;
    MainThreadQueue* queue = completions ? completions : &fallback_;
    // The arguments are references that may be gone when the completion runs, so the lambda holds
    // copies of all three.
    queue->post([done, path, error] { done(false, path, error); });
}

void ImageSaver::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

std::size_t ImageSaver::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + busy_;
}

void ImageSaver::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and everything is written
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Raised under the same lock that takes the job out: otherwise waitIdle() could find
            // the queue empty and nothing busy while this picture is still unwritten.
            ++busy_;
        }
        if (job.bottomUp) job.image.flipVertically();
        std::string error;
        PngOptions options;
        options.existing = job.existing;
        const bool ok = writePngFile(job.path, job.image, &error, options);
        if (!ok) DL_LOGE("render", "saving %s failed: %s", job.path.c_str(), error.c_str());
        if (job.done) {
            MainThreadQueue* queue = job.completions ? job.completions : &fallback_;
            queue->post([done = std::move(job.done), ok, path = job.path, error = std::move(error)] {
                done(ok, path, error);
            });
        }
        {
            // Comes after the post above, so once waitIdle() returns the completions are queued,
            // though not necessarily run.
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

}  // namespace engine
