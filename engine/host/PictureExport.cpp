/*
 * Finds the user's pictures folder and copies a saved drawing into a folder under a dated name.
 * picturesFolder asks its sources in turn: the xdg-user-dir program, the user-dirs.dirs file, then
 * "Pictures" in the home folder. The sources are passed in as functions, and
 * systemPicturesFolderSources supplies the real ones. copyPictureInto reads the drawing into
 * memory, then tries numbered names until one is free.
 */
#include "engine/host/PictureExport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

extern char** environ;

namespace engine {
namespace {


std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

// Stops at one character, so the root folder "/" survives.
std::string withoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Runs `xdg-user-dir PICTURES` without a shell and returns its first line.
std::optional<std::string> runXdgUserDir() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return std::nullopt;  // no such program there
#else
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Actions run in the child in the order added: its standard output becomes the pipe's write
    // end, then the read end it has no use for is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "xdg-user-dir";
    char which[] = "PICTURES";
    char* argv[] = {program, which, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop below would wait for an end of file
    // that cannot come while this copy is open.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string out;
    char buffer[512];
    // Ends at end of file or once 8192 bytes are held. The size is tested before a read of at most
    // 512 bytes, so the text can reach 8191 + 512 = 8703.
    for (ssize_t n; out.size() < 8192 && (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    // Closed before waiting: a child still writing after the size limit then gets a broken pipe
    // instead of blocking on a full one while the parent waits for it.
    close(pipeEnds[0]);
    int status = 0;
    // Waits again when a signal interrupts; collecting the child also keeps it from staying behind
    // as a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const std::size_t newline = out.find('\n');
    return trimmed(newline == std::string::npos ? out : out.substr(0, newline));
#endif
}

}  // namespace

PicturesFolderSources systemPicturesFolderSources() {
    PicturesFolderSources s;
    s.environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset, so the fallbacks in picturesFolder apply to
        // both cases.
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    };
    s.xdgUserDir = runXdgUserDir;
    s.readFile = [](const std::string& path) -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    return s;
}

// Takes the text of user-dirs.dirs and returns the folder without trailing slashes. With home
// "/home/ann", the line XDG_PICTURES_DIR="$HOME/Pics" gives "/home/ann/Pics". An unusable line is
// skipped and leaves an earlier good one standing.
std::optional<std::string> picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::optional<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (line.rfind(kKey, 0) != 0) continue;
        std::string value = line.substr(kKey.size());
        // The size test comes first because a lone quote would pass as both the opening and the
        // closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            // 5 is the length of "$HOME"; the slash after it stays in the value and joins the two
            // parts.
            value = home + value.substr(5);
        } else if (value.empty() || value.front() != '/') {
            continue;  // only a path from the home folder or an absolute one
        }
        found = withoutTrailingSlash(value);  // the last line wins, as the tools read it
    }
    return found;
}

std::string picturesFolder(const PicturesFolderSources& sources) {
    auto env = [&](const char* name) { return sources.environment ? sources.environment(name) : std::nullopt; };
    // Stripped of trailing slashes like the candidates below, so that comparing them with home
    // works as plain text.
    const std::string home = withoutTrailingSlash(env("HOME").value_or(""));
    if (sources.xdgUserDir) {
        if (std::optional<std::string> dir = sources.xdgUserDir()) {
            const std::string d = withoutTrailingSlash(trimmed(*dir));
            // Its answer for a folder that is not set is the home folder itself.
            if (!d.empty() && d.front() == '/' && d != home) return d;
        }
    }
    std::string config = env("XDG_CONFIG_HOME").value_or("");
    // A relative XDG_CONFIG_HOME is ignored like a missing one. Without a home folder either,
    // config stays empty and the file is not looked for.
    if (config.empty() || config.front() != '/') config = home.empty() ? std::string() : home + "/.config";
    if (!config.empty() && sources.readFile)
        if (std::optional<std::string> text = sources.readFile(config + "/user-dirs.dirs"))
            if (std::optional<std::string> dir = picturesDirFromUserDirs(*text, home); dir && *dir != home) return *dir;
    // An empty result means no source gave a folder and HOME is unknown; exportToPicturesFolder
    // then gives up.
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string exportFileName(std::time_t savedAt, int number, int attempt) {
    std::tm local{};
    localtime_r(&savedAt, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    std::string name = std::string("Drawing ") + date + " no " + std::to_string(number);
    // The first attempt has no suffix; attempt 2 for drawing 12 ends in "no 12 (2).png".
    if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
    return name + ".png";
}

ExportOutcome copyPictureInto(const std::string& source, int number, const std::string& folder) {
    ExportOutcome outcome;
    struct stat info{};
    // stat follows symbolic links, so a link to a regular file is accepted while a folder is not.
    // The modification time read here later dates the file name.
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        outcome.error = "no saved drawing at " + source;
        return outcome;
    }
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) {
        outcome.error = "cannot read " + source;
        return outcome;
    }
    const std::string data = bytes.str();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        outcome.error = "cannot make the folder " + folder + ": " + ec.message();
        return outcome;
    }
    for (int attempt = 1; attempt <= kExportNameTries; ++attempt) {
        // Dated by when the drawing was saved, not by today, so exporting an unchanged drawing
        // again starts from the same name and moves on to "(2)" if the first copy is still there.
        const std::string target = folder + "/" + exportFileName(info.st_mtime, number, attempt);
        AtomicFileWriter writer(target, ExistingTarget::Keep);
        if (writer.ok() && writer.write(data.data(), data.size()) && writer.commit()) {
            outcome.ok = true;
            outcome.path = target;
            return outcome;
        }
        // Only a taken name is worth another attempt. Other failures, such as a full disk, end the
        // export at once with the writer's own error.
        if (!writer.targetTaken()) {
            outcome.error = "cannot write " + target + ": " + writer.error();
            return outcome;
        }
    }
    outcome.error = "every name for drawing " + std::to_string(number) + " in " + folder + " is taken";
    return outcome;
}

}  // namespace engine
