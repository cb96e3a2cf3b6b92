// What the GL benchmarks share: a hidden SDL window with a GL ES 2 context (8-bit alpha
// and stencil, 24-bit depth) on the offscreen driver, frame-time summaries and their
// JSON, and the machine's load average.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Summary {
    double min = 0, median = 0, p99 = 0, max = 0;
    std::size_t frames = 0;
    double cpuMedian = -1;  // the process's CPU time per frame, when measured
};

// The CPU time of the whole process (the GL driver's threads included).
inline double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline Summary summarise(std::vector<double> t) {
    Summary s;
    if (t.empty()) return s;
    std::sort(t.begin(), t.end());
    s.frames = t.size();
    s.min = t.front();
    s.median = t[t.size() / 2];
    s.p99 = t[std::min(t.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(t.size())) - 1))];
    s.max = t.back();
    return s;
}

inline std::string json(const Summary& s) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "{\"min_ms\": %.3f, \"median_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f, \"frames\": %zu",
                  s.min, s.median, s.p99, s.max, s.frames);
    std::string out = buf;
    if (s.cpuMedian >= 0) {
        std::snprintf(buf, sizeof buf, ", \"cpu_median_ms\": %.3f", s.cpuMedian);
        out += buf;
    }
    return out + "}";
}

inline double loadAverage() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load;
}

// The GL context of a benchmark, current from construction to destruction.
class GlWindow {
public:
    GlWindow(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("SDL: ") + SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gl_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!gl_) error_ = std::string("no GL context: ") + SDL_GetError();
    }
    ~GlWindow() {
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ok() const { return gl_ != nullptr; }
    const std::string& error() const { return error_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::string error_;
};

}  // namespace bench
