// The platform log: tagged diagnostic lines. They carry no meaning for behaviour,
// but tests may capture them (ScopedLogCapture) to check that a fault was reported.
// Safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string message;
};

using LogSink = std::function<void(const LogLine&)>;

void log(LogLevel level, std::string_view tag, std::string_view message);
// printf-style formatting.
void logf(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The least level the default sink writes: Debug in debug builds, Info in the others, so
// that a release build prints no debug lines unless asked (the desktop's --verbose).
// Captures and other sinks still get every line.
void setStderrLogLevel(LogLevel least);
LogLevel stderrLogLevel();

// Replaces the sink (the default writes "[level] tag: message" to stderr).
// Returns the previous sink. Passing an empty function restores the default.
LogSink setLogSink(LogSink sink);

// Collects every line logged while it lives (and still forwards nothing to stderr).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // Lines whose message contains the text.
    std::size_t count(std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    void clear();

private:
    struct State;
    State* state_;
    LogSink previous_;
};

}  // namespace engine

#define DL_LOGD(tag, ...) ::engine::logf(::engine::LogLevel::Debug, tag, __VA_ARGS__)
#define DL_LOGI(tag, ...) ::engine::logf(::engine::LogLevel::Info, tag, __VA_ARGS__)
#define DL_LOGW(tag, ...) ::engine::logf(::engine::LogLevel::Warn, tag, __VA_ARGS__)
#define DL_LOGE(tag, ...) ::engine::logf(::engine::LogLevel::Error, tag, __VA_ARGS__)
