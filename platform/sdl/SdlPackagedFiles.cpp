#include "platform/sdl/SdlPackagedFiles.h"

#include <SDL.h>

#include <memory>

namespace platform {
namespace {

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using Rw = std::unique_ptr<SDL_RWops, RwCloser>;

engine::FileReadResult fault(engine::FileReadFault kind, std::string message) {
    engine::FileReadResult r;
    r.fault = kind;
    r.message = std::move(message);
    return r;
}

// Names from the package's top: a "./" in front (the engine's working-folder root) would
// not be found among the assets.
std::string packagedName(const std::string& base, const std::string& relative) {
    std::string_view name = relative;
    while (name.substr(0, 2) == "./") name.remove_prefix(2);
    return base + std::string(name);
}

}  // namespace

bool SdlPackagedFiles::isFile(const std::string& relative) const {
    // A folder of the assets does not open. Where the C library opens folders too, reading
    // one byte tells them apart: a folder fails with an error, an empty file gives none.
    Rw rw(SDL_RWFromFile(packagedName(base_, relative).c_str(), "rb"));
    if (!rw) return false;
    char byte = 0;
    SDL_ClearError();
    return SDL_RWread(rw.get(), &byte, 1, 1) == 1 || SDL_GetError()[0] == '\0';
}

engine::FileReadResult SdlPackagedFiles::read(const std::string& relative, std::size_t maxBytes) const {
    const std::string name = packagedName(base_, relative);
    const std::string quoted = "'" + name + "'";
    Rw rw(SDL_RWFromFile(name.c_str(), "rb"));
    if (!rw) return fault(engine::FileReadFault::Missing, quoted + " is not in the app package (" + SDL_GetError() + ")");
    const Sint64 size = SDL_RWsize(rw.get());
    if (size >= 0 && static_cast<std::uint64_t>(size) > maxBytes)
        return fault(engine::FileReadFault::TooLarge,
                     quoted + " is larger than " + std::to_string(maxBytes) + " bytes (" + std::to_string(size) + ")");
    std::string bytes;
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    char chunk[16384];
    for (;;) {
        const std::size_t got = SDL_RWread(rw.get(), chunk, 1, sizeof chunk);
        if (got == 0) break;
        if (bytes.size() + got > maxBytes)
            return fault(engine::FileReadFault::TooLarge, quoted + " is larger than " + std::to_string(maxBytes) + " bytes");
        bytes.append(chunk, got);
    }
    // A short file whose size said more: a read error part way.
    if (size > 0 && bytes.size() != static_cast<std::size_t>(size))
        return fault(engine::FileReadFault::Unreadable, quoted + " could not be read to its end (" + SDL_GetError() + ")");
    engine::FileReadResult r;
    r.bytes = std::move(bytes);
    return r;
}

}  // namespace platform
