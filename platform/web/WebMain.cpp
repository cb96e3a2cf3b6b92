// The game in a browser (emscripten). The page (shell.html) passes its address's query as
// the command line (?open=menu gives --open menu; only --open and --seed mean anything
// here), the resource root's first pack is preloaded at /resources and the others come
// while the game runs (WebPacks), and the writable folder is the browser-stored /data
// (WebFiles). Then the engine runs as on the desktop, its frames
// driven by the browser (WebLoop).
#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/app/Engine.h"
#include "engine/base/Random.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/host/PictureExport.h"
#include "game/app/AppDelegate.h"
#include "game/app/StartScreen.h"
#include "platform/sdl/CommandLine.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlView.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebQueries.h"
#include "platform/web/WebLoop.h"
#include "platform/web/WebPacks.h"

namespace {

constexpr const char* kResourceRoot = "/resources";
constexpr const char* kDataFolder = "/data";

}  // namespace

// library.js: hands the file to the browser as a download.
extern "C" int dl_web_download(const char* path, const char* name);

namespace {

// The browser's export: a download named as the desktop names its copies; the browser
// never replaces a file in the downloads folder, it numbers the new one.
std::string downloadPicture(const std::string& path, int number) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "web: no drawing %d at %s to download\n", number, path.c_str());
        return {};
    }
    const std::string name = engine::exportFileName(info.st_mtime, number);
    if (!dl_web_download(path.c_str(), name.c_str())) return {};
    std::printf("web: drawing %d offered as the download \"%s\"\n", number, name.c_str());
    return "your downloads";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const platform::ParsedOptions parsed = platform::parseCommandLine(args);
    if (!parsed.ok()) std::fprintf(stderr, "web: the page's query is ignored: %s\n", parsed.error.c_str());
    const platform::Options o = parsed.ok() ? parsed.options : platform::Options{};
    if (!o.open.empty()) {
        std::string error;
        if (std::optional<game::StartScreen> screen = game::parseStartScreen(o.open, error))
            game::launchOverrides().startScreen = std::move(screen);
        else
            std::fprintf(stderr, "web: %s\n", error.c_str());
    }
    const std::uint32_t seed = o.seed ? *o.seed : static_cast<std::uint32_t>(std::time(nullptr));
    std::srand(seed);
    engine::seedRandom(seed);

    AppDelegate* app = nativeMain();

    // Addresses open in a new tab (SDL_OpenURL); the language is the browser's; an
    // exported drawing is offered as a download.
    engine::DesktopHostCalls::Services services;
    services.exportPicture = downloadPicture;
    static engine::DesktopHostCalls hostCalls(services);
    static engine::ScopedHostCallBackend hostScope(hostCalls);

    static platform::SdlSession sdl(false);
    if (!sdl.ok()) {
        std::fprintf(stderr, "web: %s\n", sdl.error().c_str());
        return 1;
    }

    static engine::Engine engine(engine::EngineConfig{kResourceRoot, kDataFolder});
    engine.setViewFactory([](const std::string& name, engine::Size size, const engine::SurfaceAttributes& attributes)
                              -> std::unique_ptr<engine::View> {
        // The canvas keeps its size (the page scales it to fit) and is opaque: without
        // alpha bits the page cannot show through where blending left alpha below 1.
        engine::SurfaceAttributes opaque = attributes;
        opaque.alpha = 0;
        platform::SdlViewOptions viewOptions;
        viewOptions.resizable = false;
        // SDL makes the window's title the page's.
        viewOptions.title = "Drawing Lessons";
        viewOptions.vsync = true;
        // A drawing buffer kept between frames where changed frames are drawn in place.
        platform::prepareCanvasContext();
        std::string error;
        std::unique_ptr<platform::SdlView> view = platform::SdlView::create(name, size, opaque, viewOptions, error);
        if (!view) std::fprintf(stderr, "web: %s\n", error.c_str());
        return view;
    });
    app->attachEngine(&engine);
    engine.setSurfaceAttributes(app->surfaceAttributes());
    // The logo is in the first pack, and the menu's pack downloads while it plays (the logo
    // hands over to the menu through the gated route); a start screen asked for on the
    // address waits for its packs (the menu's, or every pack) before the launch builds it.
    const std::optional<game::StartScreen>& start = game::launchOverrides().startScreen;
    const bool firstPackOnly = !start || start->kind == game::StartScreen::Kind::Logo;
    const bool menuFirst = start && start->kind == game::StartScreen::Kind::Menu;
    platform::wantPacks({"menu"}, true);
    static AppDelegate* launched = app;
    // The page's questions have answers while the start waits (no scene yet).
    platform::setInspectedEngine(&engine, &hostCalls.log());
    auto launch = [] {
        if (!launched->onLaunch() || !engine.view()) {
            std::fprintf(stderr, "web: the launch failed (see the log above)\n");
            return false;
        }
        // Screens open once their packs are in; the rest download behind the first screen.
        platform::gateRoutesOnPacks();
        platform::prefetchPacksAfterLogo(engine);
        static platform::WebFiles files(kDataFolder);
        platform::runWebLoop(engine, *launched, files);
        return true;  // not reached: the browser owns the loop from here
    };
    if (firstPackOnly) return launch() ? 0 : 1;
    if (menuFirst) {
        platform::whenPacksReady({"menu"}, [launch] { launch(); });
        return 0;
    }
    std::printf("web: the start screen waits for every pack\n");
    platform::whenPacksReady(platform::downloadPacks(), [launch] { launch(); });
    return 0;
}
