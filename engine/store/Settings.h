// Settings: the persistent key-value store (bool, integer and text values).
//
// Storage: one JSON object in "settings.json" in the given folder (the writable
// folder), each key mapping to a JSON true/false, a 32-bit integer or a string; the
// JSON type is the value's type. Every set...() writes the whole file at once,
// atomically and durably (AtomicFile.h), so a crash leaves the old file or the new
// one. Before the file is replaced, its previous good content is kept as
// "settings.json.bak".
//
// Faults, all logged with the tag "settings", none fatal:
//  - a missing file reads as defaults;
//  - only a regular file is read, without blocking (a FIFO or a device in its place
//    counts as damaged), and at most 1 MB of it;
//  - a value of another type (a float, a 64-bit integer, null, an array) is left out
//    with a warning naming its key; the other keys keep their values, the original
//    file is kept aside (below) and the kept values are written back;
//  - a damaged file (no JSON object) is renamed to "settings.json.damaged-N" (N one
//    above the newest kept copy; at most 5 copies are kept, the oldest dropped first);
//    the backup then applies when it is good, else the defaults; the store goes on;
//  - a failed write (a full disk) keeps the new value in memory and the old file
//    intact, and set...() returns false; the next change writes everything again.
//
// Reading a key as another type than it holds gives the default. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Settings {
public:
    using Entry = std::variant<bool, int, std::string>;
    using Entries = std::map<std::string, Entry, std::less<>>;

    // Loads the store kept in `folder` (created on the first write when missing).
    explicit Settings(std::string folder, std::string fileName = "settings.json");
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool has(std::string_view key) const;
    bool getBool(std::string_view key, bool defaultValue = false) const;
    int getInteger(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string defaultValue = {}) const;

    // Store the value (replacing one of any type) and write the file. True when the
    // file now holds it; false when the write failed (the value is kept in memory).
    bool setBool(std::string_view key, bool value);
    bool setInteger(std::string_view key, int value);
    bool setString(std::string_view key, std::string value);
    // Removes the key; true when it was present and the file was written.
    bool remove(std::string_view key);

    // Every key with its typed value, sorted by key (for state dumps).
    const Entries& entries() const { return entries_; }
    // Full path of the settings file.
    const std::string& filePath() const { return path_; }

private:
    bool set(std::string_view key, Entry value);
    void load();
    bool persist();
    void moveDamagedAside();
    // The N of every "<file>.damaged-N" in the folder, ascending.
    std::vector<unsigned long long> damagedCopyNumbers() const;

    std::string folder_;
    std::string path_;
    std::string backupPath_;
    Entries entries_;
    // The text of the file as last read or written successfully; becomes the backup.
    std::optional<std::string> lastGoodText_;
    // A write failed since: memory holds values the file lacks.
    bool unsaved_ = false;
};

}  // namespace engine
