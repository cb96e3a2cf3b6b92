// Frame figures for the benchmarks in bench/. With DL_FRAME_STATS=FILE in the
// environment a shell records every frame it runs (how long its work took, whether it
// presented), the scenes as they come, and, where asked, the process's memory; at exit
// it writes them to FILE as one JSON object. DL_LAUNCH_NS (CLOCK_REALTIME nanoseconds,
// taken by the launcher just before it started the program) dates the launch; without
// it the launch is the moment the figures begin. Without DL_FRAME_STATS nothing is
// recorded and nothing is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace platform {

class FrameStats {
public:
    // Null unless DL_FRAME_STATS names a file.
    static std::unique_ptr<FrameStats> fromEnvironment();
    ~FrameStats();  // writes the file
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Milliseconds since the launch.
    double sinceLaunchMs() const;
    // One frame: `workMs` from the start of its tick to the end of its present (or of
    // the tick when nothing was presented), and the scene that ran.
    void frame(double workMs, bool presented, const engine::Node* scene);
    // The process's memory now, under `label` (a screen of a tour).
    void memory(const std::string& label);

private:
    struct SceneChange {
        std::string scene;
        std::size_t frame;
        double atMs;
    };
    struct Memory {
        std::string label;
        long peakKiB, residentKiB, anonKiB, driverFilesKiB;
        long gpuStorageKiB, gpuStoragePeakKiB;  // what the engine asked the GL driver to hold
    };
    FrameStats(std::string path, std::int64_t launchNs);

    std::string path_;
    std::int64_t launchNs_;
    std::vector<double> workMs_;
    std::vector<double> atMs_;
    std::vector<bool> presented_;
    std::vector<SceneChange> scenes_;
    const engine::Node* lastScene_ = nullptr;
    double firstPresentMs_ = -1;
    std::string firstPresentScene_;
    std::vector<Memory> memory_;
};

}  // namespace platform
