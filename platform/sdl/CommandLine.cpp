/*
 * Turns the argument list into an Options value or one error message. parseCommandLine walks the
 * arguments once, splits an inline value from the option name and matches the name in a chain of
 * tests; sizes, seeds and event counts go on to parsers that check the range before they store a
 * number. Each step reports by string, where empty means success, and the first failure ends the
 * walk. Rules about which options go together wait until after the loop, because options may come
 * in any order.
 */
#include "platform/sdl/CommandLine.h"

#include <charconv>

namespace platform {
namespace {

constexpr int kMaxSurfaceSide = 16384;

bool parseInt(std::string_view s, long long& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: from_chars reads "12" out of "12ab" and stops at the "a", so
    // the end test refuses it. A number too big for long long fails through ec. A minus sign is
    // accepted, so callers check the range.
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

std::string parseSize(const std::string& value, Options& o) {
    const std::size_t x = value.find('x');
    long long w = 0, h = 0;
    // The split is at the first "x". In "800x600x2" the second part is "600x2", which parseInt
    // refuses.
    if (x == std::string::npos || !parseInt(std::string_view(value).substr(0, x), w) ||
        !parseInt(std::string_view(value).substr(x + 1), h))
        return "--size takes WIDTHxHEIGHT (such as 1136x640), got '" + value + "'";
    // The range is tested while the sides are still long long, so the casts to int below cannot
    // lose anything.
    if (w < 1 || h < 1 || w > kMaxSurfaceSide || h > kMaxSurfaceSide)
        return "--size: each side must be 1 to " + std::to_string(kMaxSurfaceSide) + ", got '" + value + "'";
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return {};
}

std::string parseSeed(const std::string& value, Options& o) {
    long long n = 0;
    // 4294967295 is the largest 32-bit value; 4294967296 would wrap to 0 in the cast below, so it
    // is refused here.
    if (!parseInt(value, n) || n < 0 || n > 0xFFFFFFFFLL)
        return "--seed takes a whole number from 0 to 4294967295, got '" + value + "'";
    o.seed = static_cast<std::uint32_t>(n);
    return {};
}

std::string parseMonkey(const std::string& value, Options& o) {
    long long n = 0;
    // Zero is refused, so a given --monkey always counts as set in the truth tests of
    // parseCommandLine.
    if (!parseInt(value, n) || n < 1 || n > 100000000LL)
        return "--monkey takes a count of events from 1 to 100000000, got '" + value + "'";
    o.monkeyEvents = n;
    return {};
}

}  // namespace

ParsedOptions parseCommandLine(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // The split is at the first "=", so "--out=a=b" gives the name "--out" and the value
        // "a=b". The value is copied before the name is cut, since both come from the same string.
        if (std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }

        auto flag = [&](bool& target) {
            // Even "--fast=" is refused, because an empty inline value still counts as given.
            if (inlineValue) return name + " takes no value";
            target = true;
            return std::string();
        };
        // The value of an option: after '=' or the next argument.
        auto value = [&](std::string& target) {
            if (inlineValue) {
                target = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moving i on here, through the reference capture, keeps the loop from reading the
                // value as an option. The argument is taken as it stands: "--seed -1" reaches
                // parseSeed, which refuses it by range.
                target = args[++i];
            } else {
                return name + " needs a value";
            }
            if (target.empty()) return name + " needs a value";
            return std::string();
        };

        std::string error;
        // Holds the raw value of a numeric option. Its parser runs only when value() succeeded, so
        // "needs a value" is not replaced by a message about a bad number.
        std::string text;
        if (name == "--headless") error = flag(o.headless);
        else if (name == "--fast") error = flag(o.fast);
        else if (name == "--help" || name == "-h") error = flag(o.help);
        else if (name == "--version") error = flag(o.version);
        else if (name == "--verbose") error = flag(o.verbose);
        else if (name == "--kiosk") error = flag(o.kiosk);
        else if (name == "--script") error = value(o.script);
        else if (name == "--out") error = value(o.out);
        else if (name == "--data-dir") error = value(o.dataDir);
        else if (name == "--resources") error = value(o.resources);
        else if (name == "--open") error = value(o.open);
        else if (name == "--view") error = value(o.view);
        else if (name == "--size") { error = value(text); if (error.empty()) error = parseSize(text, o); }
        else if (name == "--seed") { error = value(text); if (error.empty()) error = parseSeed(text, o); }
        else if (name == "--monkey") { error = value(text); if (error.empty()) error = parseMonkey(text, o); }
        else error = "unknown option '" + args[i] + "'";

        if (!error.empty()) {
            result.error = error;
            return result;
        }
    }
    // Help and version skip the checks below, so "--help --fast" passes without --headless. A bad
    // option anywhere in the list has already returned an error by now.
    if (o.help || o.version) return result;
    if (!o.headless) {
        if (o.fast) result.error = "--fast needs --headless";
        else if (!o.script.empty()) result.error = "--script needs --headless";
        else if (!o.out.empty()) result.error = "--out needs --headless";
        else if (o.monkeyEvents) result.error = "--monkey needs --headless";
    }
    // The ok() test keeps an earlier message from being overwritten.
    if (result.ok() && !o.open.empty() && !o.view.empty()) result.error = "--open and --view exclude each other";
    if (result.ok() && o.monkeyEvents && !o.script.empty()) result.error = "--monkey and --script exclude each other";
    return result;
}

std::string usageText() {
    return "usage: drawing-lessons [options]\n"
           "  --headless         run offscreen with the fixed 1/60 s clock and no sound device\n"
           "  --fast             (headless) render only the frames a shot needs\n"
           "  --script FILE      (headless) play a script, exit 0 at its end, 2 on a bad line\n"
           "  --out DIR          (headless) folder for the script's shots and states\n"
           "  --data-dir DIR     writable folder (settings, saved drawings)\n"
           "  --resources DIR    resource root\n"
           "  --size WxH         window or offscreen surface size (default 1136x640)\n"
           "  --seed N           seed of the game's random numbers\n"
           "  --open SCREEN      start on one screen instead of the logo\n"
           "  --view FILE        show one scene file on an empty scene\n"
           "  --monkey N         (headless) play N seeded random events (--seed), check the game\n"
           "                     and its writable folder after each, print a report line\n"
           "  --kiosk            child lock: fullscreen; closing the window or the exit dialog's\n"
           "                     \"Yes\" goes through the grown-ups' check first\n"
           "  --verbose          print debug lines too\n"
           "  --version          the game's version\n"
           "  --help             this text\n"
           "The script language and the state files: man drawing-lessons\n";
}

#ifndef DL_VERSION
// Used when the build defines no version. A definition from the build must be a string literal,
// since versionText joins it to a std::string.
#define DL_VERSION "unknown"
#endif

std::string versionText() { return std::string("drawing-lessons ") + DL_VERSION + "\n"; }

}  // namespace platform
