/*
 * Appends figures to vectors while the program runs and formats them only in the destructor, so
 * the per-frame cost stays at two clock reads or so and a few appends, and nothing reaches the
 * disk unless the object is destroyed. frame() grows the work, time and presented vectors
 * together, and the destructor relies on their equal length when it indexes one by another. A
 * scene change holds an index into those vectors, which ties the scene list to the timings.
 * memory() is separate: it samples /proc and the engine's GPU counters at the moment it is called.
 */
#include "platform/sdl/FrameStats.h"

#include <cmath>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/render/GpuStorage.h"
#include "platform/sdl/NodeNames.h"

namespace platform {
namespace {

// Wall time rather than a steady clock, because the launch stamp may come from another process and
// both must count from the same epoch.
std::int64_t realtimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A "Key:   123 kB" line of /proc/self/status; -1 when missing.
long statusKiB(const std::string& status, const char* key) {
    // The leading newline ties the key to the start of a line; memory() puts a newline before the
    // text so that the first line can match too.
    const std::size_t at = status.find(std::string("\n") + key + ":");
    if (at == std::string::npos) return -1;
    // Skips the newline, the key and the colon: 5 + 2 = 7 characters for "VmRSS". strtol then
    // passes over the blanks and stops at the unit.
    return std::strtol(status.c_str() + at + std::strlen(key) + 2, nullptr, 10);
}

// The resident part of the GL driver's mapped files (Mesa's drivers, LLVM, the GL
// and EGL libraries).
long driverFilesKiB() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool driver = false;
    long total = 0;
    static const char* const kDriverFiles[] = {"_dri.so", "libgallium", "libLLVM", "libGLES", "libEGL",
                                               "libglapi", "libGLX", "libGL.so", "libdrm", "libgbm"};
    while (std::getline(smaps, line)) {
        // A mapping's header starts with its address range, at most 16 hex digits before the dash.
        // A field such as "AnonHugePages:" also starts with a hex digit, but has no dash there, so
        // it does not end the current mapping.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            driver = false;
            for (const char* name : kDriverFiles)
                if (line.find(name) != std::string::npos) driver = true;
        } else if (driver && line.rfind("Rss:", 0) == 0) {
            // A library is usually mapped in several pieces, each with its own Rss line, so the
            // pieces add up here.
            total += std::strtol(line.c_str() + 4, nullptr, 10);
        }
    }
    return total;
}

}  // namespace

std::unique_ptr<FrameStats> FrameStats::fromEnvironment() {
    const char* path = std::getenv("DL_FRAME_STATS");
    if (!path || !*path) return nullptr;
    std::int64_t launch = realtimeNs();
    if (const char* at = std::getenv("DL_LAUNCH_NS")) {
        // Text that is not a number parses as 0 and is ignored like a stamp in the future, which
        // would make the first times negative.
        const long long given = std::strtoll(at, nullptr, 10);
        if (given > 0 && given <= launch) launch = given;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<FrameStats>(new FrameStats(path, launch));
}

FrameStats::FrameStats(std::string path, std::int64_t launchNs) : path_(std::move(path)), launchNs_(launchNs) {}

double FrameStats::sinceLaunchMs() const { return static_cast<double>(realtimeNs() - launchNs_) / 1e6; }

void FrameStats::frame(double workMs, bool presented, const engine::Node* scene) {
    const double now = sinceLaunchMs();
    // The old pointer is only compared, never followed, so the previous scene may be gone by now;
    // its name was copied when it arrived.
    if (scene != lastScene_) {
        lastScene_ = scene;
        // Taken before this frame's push_back below, the size is this frame's own index: after 120
        // recorded frames (0 to 119) a new scene gets 120.
        scenes_.push_back({describeScene(scene), workMs_.size(), now});
    }
    // A negative value means nothing has been presented yet, and -1 is what the file shows if that
    // never happens.
    if (presented && firstPresentMs_ < 0) {
        firstPresentMs_ = now;
        firstPresentScene_ = describeScene(scene);
    }
    workMs_.push_back(workMs);
    atMs_.push_back(now);
    presented_.push_back(presented);
}

void FrameStats::memory(const std::string& label) {
    std::ifstream in("/proc/self/status");
    std::stringstream ss;
    ss << "\n" << in.rdbuf();
    const std::string status = ss.str();
    const engine::GpuStorage gpu = engine::gpuStorage();
    memory_.push_back({label, statusKiB(status, "VmHWM"), statusKiB(status, "VmRSS"), statusKiB(status, "RssAnon"),
                       driverFilesKiB(), static_cast<long>(gpu.bytes / 1024), static_cast<long>(gpu.peakBytes / 1024)});
}

FrameStats::~FrameStats() {
    std::ostringstream js;
    std::size_t presented = 0;
    for (bool p : presented_) presented += p ? 1 : 0;
    const double longest = workMs_.empty() ? 0.0 : *std::max_element(workMs_.begin(), workMs_.end());
    js << "{\n  \"frames\": " << workMs_.size() << ",\n  \"presented\": " << presented
       << ",\n  \"longest_frame_ms\": " << longest << ",\n  \"first_present_ms\": " << firstPresentMs_
       << ",\n  \"first_present_scene\": \"" << firstPresentScene_ << "\",\n";
    // Per second of wall time since the launch: frames run and frames presented.
    const std::size_t seconds = atMs_.empty() ? 0 : static_cast<std::size_t>(atMs_.back() / 1000.0) + 1;
    // One slot for each second begun: a last frame at 2500 ms gives 3 slots, and a frame at 1999
    // ms counts in slot 1.
    std::vector<int> ran(seconds, 0), shown(seconds, 0);
    for (std::size_t i = 0; i < atMs_.size(); ++i) {
        const auto s = static_cast<std::size_t>(std::max(0.0, atMs_[i]) / 1000.0);
        ++ran[s];
        shown[s] += presented_[i] ? 1 : 0;
    }
    auto list = [&js](const std::vector<int>& v) {
        js << "[";
        for (std::size_t i = 0; i < v.size(); ++i) js << (i ? ", " : "") << v[i];
        js << "]";
    };
    js << "  \"frames_by_second\": ";
    list(ran);
    js << ",\n  \"presented_by_second\": ";
    list(shown);
    // Each scene as it came, with the longest frame in the half second (30 frames)
    // on either side of its arrival.
    js << ",\n  \"scenes\": [";
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        const SceneChange& c = scenes_[i];
        // The test keeps the unsigned subtraction from wrapping: a scene at frame 10 looks at
        // frames 0 to 39, one at frame 100 at frames 70 to 129, less whatever lies past the end.
        const std::size_t from = c.frame > 30 ? c.frame - 30 : 0;
        const std::size_t to = std::min(workMs_.size(), c.frame + 30);
        double around = 0;
        for (std::size_t f = from; f < to; ++f) around = std::max(around, workMs_[f]);
        js << (i ? "," : "") << "\n    {\"scene\": \"" << c.scene << "\", \"frame\": " << c.frame
           << ", \"at_ms\": " << c.atMs << ", \"longest_frame_ms_around\": " << around
           << ", \"frame_ms\": " << (c.frame < workMs_.size() ? workMs_[c.frame] : 0.0) << "}";
    }
    // Every frame's work, in order (0.01 ms).
    js << "\n  ],\n  \"frame_ms\": [";
    for (std::size_t i = 0; i < workMs_.size(); ++i)
        js << (i ? ", " : "") << std::round(workMs_[i] * 100.0) / 100.0;
    js << "],\n  \"memory\": [";
    long driverPeak = 0;
    for (std::size_t i = 0; i < memory_.size(); ++i) {
        const Memory& m = memory_[i];
        driverPeak = std::max(driverPeak, m.driverFilesKiB);
        js << (i ? "," : "") << "\n    {\"label\": \"" << m.label << "\", \"peak_kib\": " << m.peakKiB
           << ", \"resident_kib\": " << m.residentKiB << ", \"anon_kib\": " << m.anonKiB
           << ", \"gl_driver_files_kib\": " << m.driverFilesKiB << ", \"gpu_storage_kib\": " << m.gpuStorageKiB
           << ", \"gpu_storage_peak_kib\": " << m.gpuStoragePeakKiB << "}";
    }
    js << "\n  ],\n  \"gl_driver_files_peak_kib\": " << driverPeak << "\n}\n";
    const std::string text = js.str();
    std::string error;
    // A destructor has no caller to report to, so a failed write ends as a log line.
    if (!engine::writeFileAtomically(path_, text.data(), text.size(), &error))
        DL_LOGW("stats", "cannot write the frame figures to '%s': %s", path_.c_str(), error.c_str());
}

}  // namespace platform
