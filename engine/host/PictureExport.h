// Copies of saved drawings for the user's own pictures folder (desktop and browser hosts).
//
// The folder: the XDG pictures folder, from `xdg-user-dir PICTURES` (when it names a
// folder other than the home folder, which is its answer for "not set"), else
// XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config without it), else
// ~/Pictures; the copies go into its "Drawing Lessons" folder, made when missing.
//
// A copy is named by the drawing's save date (its file's modification time, local) and
// its number, "Drawing 2027-01-02 no 7.png"; when that name is taken (by anything: a
// file, a folder, a link), " (2)", " (3)"... are tried. Nothing there is ever replaced:
// the copy is written atomically and takes its name only while it is free
// (AtomicFile.h, ExistingTarget::Keep). The saved drawing itself is only read.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace engine {

inline constexpr const char* kExportFolderName = "Drawing Lessons";
// At most this many names are tried for one copy.
inline constexpr int kExportNameTries = 100;

// Where the pictures folder is looked up; each source may be empty (absent).
struct PicturesFolderSources {
    std::function<std::optional<std::string>(const char* name)> environment;
    // The output of `xdg-user-dir PICTURES` (one line), nothing when it cannot be run.
    std::function<std::optional<std::string>()> xdgUserDir;
    std::function<std::optional<std::string>(const std::string& path)> readFile;
};
// The real sources: getenv, the xdg-user-dir program (run without a shell), the files.
PicturesFolderSources systemPicturesFolderSources();

// XDG_PICTURES_DIR of a user-dirs.dirs text ("$HOME/..." or an absolute path, in double
// quotes), or nothing when the text has no usable line.
std::optional<std::string> picturesDirFromUserDirs(const std::string& text, const std::string& home);

// The pictures folder; empty when not even a home folder is known.
std::string picturesFolder(const PicturesFolderSources& sources);

// "Drawing 2027-01-02 no 7.png"; attempt 2 and up add " (2)" before ".png".
std::string exportFileName(std::time_t savedAt, int number, int attempt = 1);

struct ExportOutcome {
    bool ok = false;
    std::string path;   // the copy's full path
    std::string error;  // why not, when !ok
};
// Copies the drawing `source` (number `number`) into `folder` (made with its parents
// when missing) under the first free name.
ExportOutcome copyPictureInto(const std::string& source, int number, const std::string& folder);

}  // namespace engine
