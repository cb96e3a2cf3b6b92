// Settings file: any bytes in settings.json open without a crash; a damaged file is
// kept aside byte for byte (a file that is no JSON object: with the defaults; an object
// with values of other types: with the values of the right types), and the store still
// takes and persists a new value.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/store/Settings.h"

namespace {

std::filesystem::path gDir;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken contract: %s\n", what);
    std::abort();
}

// Binary mode keeps the bytes exact for the comparison. A file that cannot be opened reads as an
// empty string.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const engine::LogLine&) {});
    // Memory-backed where possible: the store fsyncs every write.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // mkdtemp writes the final name over the X's, so the string must be writable. Each process
    // gets a directory of its own.
    std::string pattern = std::string(base) + "/dl-fuzz-settings-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    gDir = pattern.c_str();
    // The error_code form keeps a failed removal from throwing during exit. abort() skips this
    // handler, so a failed check leaves the directory behind.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(gDir)) std::filesystem::remove(entry.path());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(gDir / "settings.json", std::ios::binary) << bytes;

    engine::Settings settings(gDir.string());
    const bool damaged = std::filesystem::exists(gDir / "settings.json.damaged-1");
    if (damaged) {
        check(readText(gDir / "settings.json.damaged-1") == bytes, "the damaged file is kept unchanged");
        rapidjson::Document document;
        document.Parse(bytes.c_str(), bytes.size());
        const bool object = !document.HasParseError() && document.IsObject();
        check(object || settings.entries().empty(), "defaults apply without a backup");
    }
    check(settings.setInteger("fuzz-key", 7), "a value is written");
    engine::Settings reopened(gDir.string());
    check(reopened.entries() == settings.entries(), "a reopened store sees every value");
    return 0;
}
