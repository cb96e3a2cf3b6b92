/*
 * Answers host calls in-process. callStatic picks a branch by method name and signature; a match
 * runs a replaceable service or just logs, and one record of the outcome is appended whether or
 * not anything matched. Addresses are screened before the URL service sees them, and drawing
 * numbers are parsed from text before the export service does. The default export works out the
 * pictures folder on every call and leaves the copying to copyPictureInto.
 */
#include "engine/host/DesktopHostCalls.h"

#include <SDL.h>

#include <cassert>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/host/HostSignature.h"
#include "engine/host/PictureExport.h"

namespace engine {
namespace {

constexpr const char* kTag = "DesktopHost";

// Folds only `a`, and only ASCII letters, so `b` must already be lower case: "HTTP" matches
// "http", but nothing matches a `b` of "HTTP".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

bool openWithSdl(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) {
        DL_LOGW(kTag, "could not open %s: %s", address.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

bool isOpenableWebAddress(std::string_view address) {
    const std::size_t colon = address.find("://");
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = address.substr(0, colon);
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) return false;
    if (address.size() == colon + 3) return false;
    for (const char c : address) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and be taken for a
        // control character below; as unsigned it passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

std::string preferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    // Copied before SDL_free releases the array. SDL ends the list with an entry whose language is
    // null, so an empty list gives "" here.
    std::string language = locales[0].language ? locales[0].language : "";
    SDL_free(locales);
    // The C and POSIX locales name no language.
    if (language == "C" || language == "POSIX") language.clear();
    return language;
}

std::function<std::string(const std::string&, int)> exportInto(std::string folder) {
    // The closure owns its folder string, so it may outlive the caller's. A failed copy comes back
    // as "", with the reason only in the log.
    return [folder = std::move(folder)](const std::string& path, int number) {
        const ExportOutcome outcome = copyPictureInto(path, number, folder);
        if (!outcome.ok) {
            DL_LOGW(kTag, "drawing %d was not exported: %s", number, outcome.error.c_str());
            return std::string();
        }
        DL_LOGI(kTag, "drawing %d exported to %s", number, outcome.path.c_str());
        return outcome.path;
    };
}

std::string exportToPicturesFolder(const std::string& path, int number) {
    const std::string pictures = picturesFolder(systemPicturesFolderSources());
    if (pictures.empty()) {
        DL_LOGW(kTag, "drawing %d was not exported: no home folder is known", number);
        return {};
    }
    return exportInto(pictures + "/" + kExportFolderName)(path, number);
}

DesktopHostCalls::DesktopHostCalls() : DesktopHostCalls(Services{}) {}

DesktopHostCalls::DesktopHostCalls(Services services) : services_(std::move(services)) {
    // Calling an empty std::function throws, and callStatic invokes the services without a check,
    // so the gaps are filled here.
    if (!services_.openUrl) services_.openUrl = openWithSdl;
    if (!services_.language) services_.language = preferredLanguage;
    if (!services_.exportPicture) services_.exportPicture = exportToPicturesFolder;
}

HostCallResult DesktopHostCalls::callStatic(const HostMethod& method, std::span<const std::string> args) {
    // Read only by the assertion, hence maybe_unused for NDEBUG builds. The branches below index
    // args on the strength of this match, so callers must keep it in every build.
    [[maybe_unused]] const auto shape = parseHostSignature(method.signature);
    assert(shape && static_cast<std::size_t>(shape->stringParameters) == args.size() &&
           "host call arguments do not match the signature");

    HostCallRecord record{std::string(method.name), {args.begin(), args.end()}, HostCallStatus::Done, {}};
    HostCallResult result{HostCallStatus::Done, std::nullopt};

    if (method.name == kHostOpenUrl && method.signature == "(Ljava/lang/String;)V") {
        const std::string& address = args[0];
        if (!isOpenableWebAddress(address)) {
            DL_LOGW(kTag, "refused to open \"%s\": only http and https addresses are opened", address.c_str());
            record.status = result.status = HostCallStatus::Refused;
        } else {
            // A failure to open is the host's business: the call itself was made.
            services_.openUrl(address);
        }
    } else if (method.name == kHostDisplayInterstitial && method.signature == "()V") {
        DL_LOGI(kTag, "interstitial ad requested (no ad network on the desktop)");
    } else if (method.name == kHostGetLanguage && method.signature == "()Ljava/lang/String;") {
        record.result = services_.language();
        // Set even when the language is unknown: the caller then gets an empty text, not the
        // nullopt of a void method.
        result.text = record.result;
    } else if (method.name == kHostExportPicture && method.signature == kHostExportPictureSignature) {
        char* end = nullptr;
        const long number = std::strtol(args[1].c_str(), &end, 10);
        // The whole text must be consumed, so "12a" is refused. An overflowing number is refused
        // too, since strtol then returns LONG_MAX, which is above the limit; the limit also keeps
        // the cast to int exact.
        const bool numbered = !args[1].empty() && end && *end == '\0' && number > 0 && number <= 1000000000L;
        record.result = numbered ? services_.exportPicture(args[0], static_cast<int>(number)) : std::string();
        if (!numbered) DL_LOGW(kTag, "refused to export \"%s\": not a drawing number", args[1].c_str());
        result.text = record.result;
    } else {
        record.status = result.status = HostCallStatus::MethodMissing;
    }
    // Moved last, when result.text already holds its own copy of the returned text.
    log_.record(std::move(record));
    return result;
}

}  // namespace engine
