// Hands work from engine worker threads (texture decoding, PNG encoding, HTTP) back
// to the main thread: workers post closures, the stage runs them during its tick.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Any thread.
    void post(std::function<void()> task);
    // Main thread: runs every task posted before the call, in posting order.
    // Tasks posted while running wait for the next call. Returns how many ran.
    std::size_t runPending();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
