// The game binary's command line:
//   drawing-lessons [--headless] [--fast] [--script FILE] [--out DIR] [--data-dir DIR]
//                   [--resources DIR] [--size WxH] [--seed N] [--open SCREEN] [--view FILE]
//                   [--monkey N] [--verbose] [--version] [--help]
// Both `--name value` and `--name=value` are accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct Options {
    bool headless = false;
    bool fast = false;            // headless: render only the frames a shot needs
    bool help = false;
    bool version = false;
    bool verbose = false;         // debug lines on stderr in every build
    bool kiosk = false;           // child lock: fullscreen, leaving only through the gate
    std::string script;           // empty: none
    std::string out;              // headless output folder for shots and states
    std::string dataDir;          // writable folder override
    std::string resources;        // resource root override
    std::optional<int> width;     // --size, window or offscreen surface in screen points
    std::optional<int> height;
    std::optional<std::uint32_t> seed;
    std::string open;             // start screen, as given
    std::string view;             // scene file to show
    long long monkeyEvents = 0;   // --monkey N: random events instead of a script; 0: none
};

struct ParsedOptions {
    Options options;
    std::string error;            // empty when the command line is good
    bool ok() const { return error.empty(); }
};

ParsedOptions parseCommandLine(const std::vector<std::string>& args);  // args without argv[0]
std::string usageText();
std::string versionText();

}  // namespace platform
