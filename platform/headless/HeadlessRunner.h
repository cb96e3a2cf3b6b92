// The headless run: the same frame as the desktop with dt = 1/60 s exactly, the
// script's input fed through the stage's screen-point entry, and shots and state
// files written into the out folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/FrameStats.h"
#include "platform/headless/FixedClock.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptPlayer.h"

namespace engine {
class Application;
class Engine;
class HostCallLog;
class Node;
}  // namespace engine

namespace platform {

struct HeadlessOptions {
    std::string scriptFile;   // for messages
    std::string outDir;       // empty: shots and states are refused
    bool fast = false;        // render only the frames a shot needs
    const engine::HostCallLog* hostLog = nullptr;  // the host calls, for state files
};

class HeadlessRunner final : public ScriptTarget {
public:
    // Installs itself as the stage's render hook until destroyed.
    HeadlessRunner(engine::Engine& engine, engine::Application& app, HeadlessOptions options);
    ~HeadlessRunner() override;
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Plays the script; returns the process exit code (0 at its end, 1 when a command
    // failed, after printing the line).
    int run(const std::vector<ScriptCommand>& script);

    // ScriptTarget
    void runFrame() override;
    void touchDown(engine::Vec2 canvas) override;
    void touchMove(engine::Vec2 canvas) override;
    void touchUp(engine::Vec2 canvas) override;
    void backKey() override;
    void enterBackground() override;
    void enterForeground() override;
    std::optional<engine::Vec2> findNodeCentre(const std::string& name) override;
    bool writeShot(const std::string& name, std::string& error) override;
    bool writeState(const std::string& name, std::string& error) override;

    const FixedClock& clock() const { return clock_; }

private:
    std::string outPath(const std::string& name, const char* extension, std::string& error) const;
    engine::Node* runningScene() const;

    engine::Engine& engine_;
    engine::Application& app_;
    HeadlessOptions options_;
    FixedClock clock_;
    bool background_ = false;
    bool presented_ = false;              // the frame being run was presented
    std::unique_ptr<FrameStats> stats_;   // bench figures, when asked for
};

}  // namespace platform
