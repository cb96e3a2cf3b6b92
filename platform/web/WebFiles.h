// The writable folder in a browser: an IndexedDB-backed folder (emscripten's IDBFS),
// mounted and filled from the browser's storage before main() runs (shell-pre.js). The
// game writes into memory; syncIfChanged() compares the folder's files (names, sizes,
// change times) with the last synced state and, when they differ, writes them back to the
// browser's storage. It runs after every frame, so every saved drawing, every deletion and
// every settings write reaches the storage within a frame of landing in the folder (a sync
// that fails, say because a file went while it ran, is done again).
#pragma once

#include <string>

namespace platform {

class WebFiles {
public:
    explicit WebFiles(std::string folder);

    const std::string& folder() const { return folder_; }
    // Starts a sync when the folder changed since the last one (one at a time: a change
    // made while one runs is synced after it).
    void syncIfChanged();

private:
    // Frames a sync waits for a file being written to land (about 2 s).
    static constexpr int kLongestSettle = 120;
    // "name size time" lines of the folder's files; `settling` tells whether one of them is
    // the temporary of a write in progress.
    std::string listing(bool& settling) const;
    std::string folder_;
    std::string synced_;
    int settlingFrames_ = 0;
};

}  // namespace platform
