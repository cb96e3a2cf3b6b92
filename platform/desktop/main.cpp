// The game binary: a window, or with --headless an offscreen run driven by a script.
// Exit codes: 0 done, 1 a failure while running, 2 a bad command line or script line.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RegularFile.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/render/Renderer.h"
#include "game/app/AppDelegate.h"
#include "game/app/StartScreen.h"
#include "game/menus/ChildLock.h"
#include "platform/sdl/CommandLine.h"
#include "platform/desktop/DesktopLoop.h"
#include "platform/desktop/WindowPlace.h"
#include "platform/sdl/ResourceRoot.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlView.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/Monkey.h"
#include "platform/headless/Script.h"

namespace {

constexpr const char* kProgram = "drawing-lessons";
constexpr const char* kAppTitle = "Drawing Lessons";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", kProgram, message.c_str(), kProgram);
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return kExitFailure;
}

// Scripts and viewed scene files: regular files of a bounded size only, so that a
// folder, a FIFO or /dev/zero given by mistake is refused at once with a clear message.
constexpr std::size_t kMaxInputFileBytes = 16u << 20;

bool readTextFile(const std::string& path, std::string& out, std::string& why) {
    engine::FileReadResult r = engine::readRegularFile(path, kMaxInputFileBytes);
    if (!r.bytes) {
        why = r.message;
        return false;
    }
    out = std::move(*r.bytes);
    return true;
}

// Shots and states are refused at parse time when there is nowhere to put them.
std::optional<platform::ScriptError> needsOutFolder(const std::vector<platform::ScriptCommand>& script) {
    for (const platform::ScriptCommand& c : script) {
        if (c.kind == platform::ScriptCommandKind::Shot || c.kind == platform::ScriptCommandKind::State)
            return platform::ScriptError{c.line, std::string(c.kind == platform::ScriptCommandKind::Shot ? "shot" : "state") +
                                                     " needs an out folder: give --out DIR"};
    }
    return std::nullopt;
}

// One frame to enter the viewed scene, then STEM.png and STEM.json.
std::vector<platform::ScriptCommand> viewCommands(const std::string& viewFile) {
    std::string stem = std::filesystem::path(viewFile).stem().string();
    for (char& c : stem) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) c = '_';
    }
    if (stem.empty()) stem = "view";
    std::vector<platform::ScriptCommand> commands(3);
    commands[0].kind = platform::ScriptCommandKind::Frames;
    commands[0].frames = 1;
    commands[1].kind = platform::ScriptCommandKind::Shot;
    commands[2].kind = platform::ScriptCommandKind::State;
    commands[1].name = commands[2].name = stem;
    return commands;
}

// Crash tests: DL_TEST_HOLD_WRITE=STEP (before-write, mid-write, after-fsync,
// after-rename) holds the Kth write (DL_TEST_HOLD_WRITE_AT, default 1) whose target path
// contains DL_TEST_HOLD_WRITE_MATCH (default: any) at that step for ever, after printing
// "held: STEP PATH" to stderr, so that a test can kill the process there.
struct WriteHold {
    std::string step;
    std::string match;
    long at = 1;
    std::atomic<long> seen{0};
};
WriteHold gWriteHold;

void holdWrite(engine::AtomicWriteStep step, const std::string& target) {
    if (gWriteHold.step != engine::atomicWriteStepName(step)) return;
    // The target must end with the match: "settings.json" must not stop the write of
    // "settings.json.bak", which the store writes first.
    const std::string& m = gWriteHold.match;
    if (!m.empty() && (target.size() < m.size() || target.compare(target.size() - m.size(), m.size(), m) != 0))
        return;
    if (gWriteHold.seen.fetch_add(1) + 1 != gWriteHold.at) return;
    std::fprintf(stderr, "held: %s %s\n", gWriteHold.step.c_str(), target.c_str());
    std::fflush(stderr);
    for (;;) ::pause();
}

void installWriteHold() {
    const char* step = std::getenv("DL_TEST_HOLD_WRITE");
    if (!step || !*step) return;
    gWriteHold.step = step;
    if (const char* match = std::getenv("DL_TEST_HOLD_WRITE_MATCH")) gWriteHold.match = match;
    if (const char* at = std::getenv("DL_TEST_HOLD_WRITE_AT")) gWriteHold.at = std::max(1L, std::atol(at));
    engine::setAtomicWriteObserver(&holdWrite);
}

}  // namespace

int main(int argc, char** argv) {
    installWriteHold();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const platform::ParsedOptions parsed = platform::parseCommandLine(args);
    if (!parsed.ok()) return usageError(parsed.error);
    const platform::Options& o = parsed.options;
    if (o.help) {
        std::fputs(platform::usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::fputs(platform::versionText().c_str(), stdout);
        return 0;
    }
    if (o.verbose) engine::setStderrLogLevel(engine::LogLevel::Debug);

    // Everything that can be checked before a window exists is checked first.
    std::vector<platform::ScriptCommand> script;
    if (!o.script.empty()) {
        std::string text, why;
        if (!readTextFile(o.script, text, why)) return usageError("cannot read the script: " + why);
        platform::ParsedScript ps = platform::parseScript(text);
        if (!ps.ok()) {
            std::fprintf(stderr, "%s\n", platform::formatScriptError(o.script, *ps.error).c_str());
            return kExitUsage;
        }
        script = std::move(ps.commands);
        if (o.out.empty()) {
            if (auto e = needsOutFolder(script)) {
                std::fprintf(stderr, "%s\n", platform::formatScriptError(o.script, *e).c_str());
                return kExitUsage;
            }
        }
    }
    if (!o.out.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.out, ec);
        if (ec || !std::filesystem::is_directory(o.out)) return usageError("cannot create the out folder '" + o.out + "'");
    }
    if (!o.open.empty()) {
        std::string error;
        std::optional<game::StartScreen> screen = game::parseStartScreen(o.open, error);
        if (!screen) return usageError(error);
        game::launchOverrides().startScreen = std::move(screen);
    }
    if (!o.view.empty()) {
        // A path that names no file is looked up among the resources at launch.
        const engine::FileReadResult r = engine::readRegularFile(o.view, kMaxInputFileBytes);
        if (!r.bytes && r.fault != engine::FileReadFault::Missing)
            return usageError("cannot read the scene file: " + r.message);
        game::launchOverrides().viewFile = o.view;
    }

    // Headless runs repeat exactly: without --seed they use a fixed seed.
    const std::uint32_t seed = o.seed ? *o.seed : (o.headless ? 1u : static_cast<std::uint32_t>(std::time(nullptr)));
    std::srand(seed);
    engine::seedRandom(seed);

    AppDelegate* app = nativeMain();
    ChildLock::setForced(o.kiosk);

    // Host services without a JVM. A headless run opens no browser and reports a fixed
    // language, so that scripts repeat on every machine.
    engine::DesktopHostCalls::Services hostServices;
    if (o.headless) {
        hostServices.openUrl = [](const std::string&) { return true; };
        hostServices.language = [] { return std::string("en"); };
        // Exported drawings stay in the run's own folders, away from the user's pictures.
        std::string exportBase = !o.out.empty() ? o.out : o.dataDir;
        if (exportBase.empty()) exportBase = engine::defaultWritablePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        hostServices.exportPicture = engine::exportInto(exportBase.empty() ? "exported" : exportBase + "/exported");
    }
    engine::DesktopHostCalls hostCalls(hostServices);
    engine::ScopedHostCallBackend hostScope(hostCalls);

    platform::SdlSession sdl(o.headless);
    if (!sdl.ok()) return failure(sdl.error());

    // An installed binary reads the resources installed beside it, a built one the build tree's.
    const std::string resources = o.resources.empty() ? platform::findResourceRoot(platform::runningExecutable()) : o.resources;
    if (!std::filesystem::is_directory(resources))
        std::fprintf(stderr, "%s: the resource root '%s' is missing%s\n", kProgram, resources.c_str(),
                     o.resources.empty() ? " (the build or the install makes it; --resources names another)" : "");
    DL_LOGI("main", "resources: %s", resources.c_str());
    engine::Engine engine(engine::EngineConfig{resources, o.dataDir});
    platform::SdlView* window = nullptr;
    engine.setViewFactory([&o, &resources, &window, &engine](const std::string& name, engine::Size size,
                                                             const engine::SurfaceAttributes& attributes)
                              -> std::unique_ptr<engine::View> {
        std::string error;
        platform::SdlViewOptions viewOptions;
        viewOptions.resizable = !o.headless;
        viewOptions.vsync = !o.headless;
        viewOptions.title = kAppTitle;
        // A window opens where and as large as it was left, unless --size says otherwise.
        std::unique_ptr<platform::SdlView> view = platform::SdlView::create(name, size, attributes, viewOptions, error);
        if (!view) {
            std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
            return view;
        }
        if (!o.headless) {
            view->setIcon(resources + "/icon.png");
            window = view.get();
        }
        return view;
    });
    app->attachEngine(&engine);
    engine.setSurfaceAttributes(app->surfaceAttributes());

    // With --size the shell plays the device: the view exists, at that size, before launch.
    if (o.width && !engine.createView(kAppTitle, engine::Size(static_cast<float>(*o.width), static_cast<float>(*o.height))))
        return kExitFailure;

    if (!app->onLaunch()) return failure("the launch failed (see the log above)");
    if (!engine.view()) return failure("the launch made no view");
    // The window opens where and as large as it was left (the game sets its design size at
    // launch), unless --size says otherwise.
    if (window && !o.width) {
        if (std::optional<platform::WindowPlace> place = platform::storedWindowPlace(engine.services().settings)) {
            SDL_SetWindowSize(window->window(), place->width, place->height);
            platform::moveOntoADisplay(window->window(), *place);
            engine.viewResized();
        }
    }

    // DL_STATIC_LAYERS=0 draws every layer of every frame instead of the static ones
    // from their texture (Renderer::setStaticLayerCache): the way to compare against.
    if (const char* layers = std::getenv("DL_STATIC_LAYERS"); layers && std::strcmp(layers, "0") == 0)
        if (engine::Renderer* renderer = engine.services().renderer) renderer->setStaticLayerCache(false);

    int rc = 0;
    if (o.headless) {
        platform::HeadlessRunner runner(engine, *app, platform::HeadlessOptions{o.script, o.out, o.fast, &hostCalls.log()});
        // --view with --out: a picture and a state of the scene file first.
        if (!o.view.empty() && !o.out.empty()) {
            std::vector<platform::ScriptCommand> first = viewCommands(o.view);
            script.insert(script.begin(), first.begin(), first.end());
        }
        if (o.monkeyEvents) {
            platform::MonkeyOptions monkeyOptions;
            monkeyOptions.seed = seed;
            monkeyOptions.events = static_cast<long>(o.monkeyEvents);
            platform::Monkey monkey(engine, runner, monkeyOptions);
            const platform::MonkeyReport report = monkey.run();
            std::printf("%s\n", platform::formatMonkeyReport(report).c_str());
            std::fflush(stdout);
            rc = report.fault.empty() ? 0 : kExitFailure;
        } else {
            rc = runner.run(script);
        }
    } else {
        rc = platform::runDesktopLoop(engine, *app, ChildLock::isOn());
        if (window) platform::storeWindowPlace(window->window(), engine.services().settings);
    }
    app->attachEngine(nullptr);
    return rc;
}
