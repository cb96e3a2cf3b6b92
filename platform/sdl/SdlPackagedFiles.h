// The app package's files read through SDL's file access: on Android SDL_RWFromFile opens a
// relative name among the APK's assets, so the engine's resource root ("" with these
// installed) finds the packaged resources unchanged. Elsewhere it reads files below `base`,
// which lets the desktop tests exercise the same reading code. SDL on Android tries a
// relative name in the app's internal storage first: the shell keeps its writable files in
// a folder there whose name no resource path starts with.
#pragma once

#include <string>

#include "engine/base/RegularFile.h"

namespace platform {

class SdlPackagedFiles final : public engine::PackagedFiles {
public:
    // `base` is put in front of every name: "" on Android (the assets' top), a folder
    // ending in '/' elsewhere.
    explicit SdlPackagedFiles(std::string base = {}) : base_(std::move(base)) {}

    bool isFile(const std::string& relative) const override;
    engine::FileReadResult read(const std::string& relative, std::size_t maxBytes) const override;

private:
    std::string base_;
};

}  // namespace platform
