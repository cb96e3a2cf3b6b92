// dl_content_builder: makes the game's resource root from the readable sources under
// content/. Usage:
//   dl_content_builder --sources DIR --out DIR [--stamp FILE] [--threads N] [--sheets DIR]
//                      [--voice-cache DIR]
// --voice-cache keeps the spoken lines between builds (default: voice-cache beside DIR).
// --font names the TrueType font copied to the font paths the screens use.
// --sheets also writes one review sheet per category (final pictures over line drawings). [--sheets DIR]
// Exits 1 with a message naming the source file, picture and stroke when a source is wrong.
//   dl_content_builder --icon FILE
// writes only the app's 256-pixel icon as a PNG file.
//   dl_content_builder --icons DIR
// writes only the icon theme of the installed desktop entry (hicolor layout, AppIcon.h).
//   dl_content_builder --web-art DIR
// writes only the browser's pictures (the page's icons and "turn your device" picture, the
// game's wait picture).
//   dl_content_builder --web-music DIR
// writes only the music, at the browser build's bit rate, under its path in DIR.
//   dl_content_builder --android-icons DIR
// writes only the Android launcher icons, DIR/mipmap-<density>/ic_launcher.png.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "content/builder/common/Output.h"
#include "content/builder/icon/AndroidIcons.h"
#include "content/builder/icon/AppIcon.h"
#include "content/builder/icon/WebArt.h"
#include "content/builder/lessons/ContactSheet.h"
#include "content/builder/lessons/LessonBuilder.h"
#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/UiArt.h"
#include "content/builder/sounds/SoundBuilder.h"
#include "content/builder/voice/VoiceBuilder.h"

int main(int argc, char** argv) {
    std::string sources, out, stamp, sheets, font, icon, icons, voiceCache, webArt, webMusic, androidIcons;
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string t;
        bool ok = true;
        if (!std::strcmp(argv[i], "--sources")) ok = value(sources);
        else if (!std::strcmp(argv[i], "--out")) ok = value(out);
        else if (!std::strcmp(argv[i], "--stamp")) ok = value(stamp);
        else if (!std::strcmp(argv[i], "--sheets")) ok = value(sheets);
        else if (!std::strcmp(argv[i], "--font")) ok = value(font);
        else if (!std::strcmp(argv[i], "--icon")) ok = value(icon);
        else if (!std::strcmp(argv[i], "--icons")) ok = value(icons);
        else if (!std::strcmp(argv[i], "--voice-cache")) ok = value(voiceCache);
        else if (!std::strcmp(argv[i], "--web-art")) ok = value(webArt);
        else if (!std::strcmp(argv[i], "--web-music")) ok = value(webMusic);
        else if (!std::strcmp(argv[i], "--android-icons")) ok = value(androidIcons);
        else if (!std::strcmp(argv[i], "--threads")) { ok = value(t); if (ok) threads = std::atoi(t.c_str()); }
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: dl_content_builder --sources DIR --out DIR [--stamp FILE] [--threads N]\n");
            return 2;
        }
    }
    if (!webArt.empty()) {
        const std::string e = content::writeWebArt(webArt);
        if (!e.empty()) std::fprintf(stderr, "error: %s\n", e.c_str());
        return e.empty() ? 0 : 1;
    }
    if (!webMusic.empty()) {
        const std::string e = content::buildWebMusic(webMusic);
        if (!e.empty()) std::fprintf(stderr, "error: %s\n", e.c_str());
        return e.empty() ? 0 : 1;
    }
    if (!androidIcons.empty()) {
        const std::string e = content::writeAndroidIcons(androidIcons);
        if (!e.empty()) std::fprintf(stderr, "error: %s\n", e.c_str());
        return e.empty() ? 0 : 1;
    }
    if (!icons.empty()) {
        const std::string e = content::writeIconTheme(icons);
        if (!e.empty()) std::fprintf(stderr, "error: %s\n", e.c_str());
        return e.empty() ? 0 : 1;
    }
    if (!icon.empty()) {
        const std::string e = content::writeAppIcon(icon, 256);
        if (!e.empty()) std::fprintf(stderr, "error: %s\n", e.c_str());
        return e.empty() ? 0 : 1;
    }
    if (sources.empty() || out.empty()) {
        std::fprintf(stderr, "dl_content_builder: --sources and --out are required\n");
        return 2;
    }
    if (threads < 1) threads = 1;
    if (voiceCache.empty()) {
        std::string parent = out;
        while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
        const std::size_t slash = parent.rfind('/');
        parent = slash == std::string::npos ? std::string(".") : parent.substr(0, slash + 1);
        voiceCache = parent + "/voice-cache";
    }

    int failures = 0;
    std::string error = content::checkArtFont();
    if (!error.empty()) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::vector<content::Category> categories = content::loadCategories(sources, error);
    if (!error.empty()) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    // The sounds are made beside the lessons: the music alone takes a while.
    std::vector<std::string> soundErrors;
    std::thread sounds([&] { soundErrors = content::buildSounds(out, std::max(1, threads / 2)); });
    // The spoken lines wait for Festival and sox, not for this process: beside the rest too.
    content::VoiceBuildReport voice;
    std::thread speech([&] { voice = content::buildVoice(out, sources, categories, voiceCache, std::min(threads, 4)); });
    std::vector<std::string> errors = content::buildLessons(out, categories, threads);
    for (std::string& e : content::buildScreens(out, categories, sources)) errors.push_back(std::move(e));
    for (std::string& e : content::copyFonts(out, font)) errors.push_back(std::move(e));
    // The window's own icon, which the desktop shell shows in its title bar and task list.
    if (std::string e = content::writeAppIcon(out + "/icon.png", 64); !e.empty()) errors.push_back(std::move(e));
    sounds.join();
    speech.join();
    errors.insert(errors.end(), soundErrors.begin(), soundErrors.end());
    errors.insert(errors.end(), voice.errors.begin(), voice.errors.end());
    for (const std::string& w : voice.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    if (voice.errors.empty())
        std::printf("voice: %d lines, %d of them spoken now (the rest from %s)\n", voice.lines, voice.synthesised,
                    voiceCache.c_str());
    for (const std::string& e : errors) {
        std::fprintf(stderr, "error: %s\n", e.c_str());
        ++failures;
    }
    if (failures == 0 && !sheets.empty()) {
        for (const std::string& e : content::writeContactSheets(out, categories, sheets)) {
            std::fprintf(stderr, "error: %s\n", e.c_str());
            ++failures;
        }
    }
    if (failures == 0 && !stamp.empty()) {
        std::string e = content::writeOutput("/", stamp, "built\n");
        if (!e.empty()) {
            std::fprintf(stderr, "error: %s\n", e.c_str());
            ++failures;
        }
    }
    // Drop cairo's and fontconfig's caches, so that a leak checker sees nothing left.
    cairo_debug_reset_static_data();
    FcFini();
    return failures ? 1 : 0;
}
