/*
 * Copies a log line into owned strings and passes it, under one process-wide mutex, either to an
 * installed sink or to stderr. The same mutex guards sink replacement and the stderr level, so
 * lines from several threads come out one at a time. ScopedLogCapture swaps in a sink that appends
 * to its own state and puts the earlier sink back when it dies, so nested captures must end in
 * reverse order.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}

#ifdef NDEBUG
constexpr LogLevel kDefaultStderrLevel = LogLevel::Info;
#else
constexpr LogLevel kDefaultStderrLevel = LogLevel::Debug;
#endif
LogLevel gStderrLevel = kDefaultStderrLevel;

}  // namespace

void setStderrLogLevel(LogLevel least) {
    std::lock_guard lock(logMutex());
    gStderrLevel = least;
}

LogLevel stderrLogLevel() {
    std::lock_guard lock(logMutex());
    return gStderrLevel;
}

void log(LogLevel level, std::string_view tag, std::string_view message) {
    LogLine line{level, std::string(tag), std::string(message)};
    std::lock_guard lock(logMutex());
    if (currentSink()) {
        // The sink runs with the log mutex held, so it must not log or replace the sink itself:
        // std::mutex cannot be locked twice by one thread.
        currentSink()(line);
        return;
    }
    if (static_cast<int>(level) < static_cast<int>(gStderrLevel)) return;
    std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), line.tag.c_str(), line.message.c_str());
}

void logf(LogLevel level, const char* tag, const char* format, ...) {
    // Text past 1023 characters is cut off, since vsnprintf needs the last byte for the
    // terminator.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    log(level, tag, buffer);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

struct ScopedLogCapture::State {
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

ScopedLogCapture::ScopedLogCapture() : state_(new State) {
    State* state = state_;
    previous_ = setLogSink([state](const LogLine& line) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(line);
    });
}

ScopedLogCapture::~ScopedLogCapture() {
    // Restoring first waits for a log() still inside this sink; after that no thread can reach the
    // state, and deleting it is possible.
    setLogSink(std::move(previous_));
    delete state_;
}

std::vector<LogLine> ScopedLogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

std::size_t ScopedLogCapture::count(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    std::size_t n = 0;
    for (const auto& line : state_->lines)
        if (line.message.find(text) != std::string::npos) ++n;
    return n;
}

void ScopedLogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace engine
