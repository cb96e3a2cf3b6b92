// The host services of the desktop and headless builds, where there is no JVM: the same
// three static methods the Android host activity offers, answered in-process.
//
//   "openURL"             "(Ljava/lang/String;)V"   http and https addresses go to the
//                                                   system browser; any other address is
//                                                   refused and logged
//   "displayInterstitial" "()V"                     logged only: there is no ad network here
//   "getLanguage"         "()Ljava/lang/String;"    the language of the user's first
//                                                   preferred locale ("en"), or "" if unknown
//   "exportPicture"       "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"
//                                                   a copy of the saved drawing at the path
//                                                   (number given as text) for the user
//                                                   (PictureExport.h); returns where it
//                                                   went, "" when it could not (logged)
//
// The class path of a call is not looked at: this object stands for the host class. Any
// other name, or a known name with another signature, is MethodMissing, as over JNI.
// Every call, refused and missing ones included, is recorded in log().
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/host/HostCall.h"
#include "engine/host/HostCallLog.h"

namespace engine {

inline constexpr std::string_view kHostOpenUrl = "openURL";
inline constexpr std::string_view kHostDisplayInterstitial = "displayInterstitial";
inline constexpr std::string_view kHostGetLanguage = "getLanguage";
inline constexpr std::string_view kHostExportPicture = "exportPicture";
inline constexpr std::string_view kHostExportPictureSignature = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

// True for an address the desktop host hands to the browser: scheme "http" or "https"
// (any letter case), then "://" and a non-empty rest without control characters.
bool isOpenableWebAddress(std::string_view address);

class DesktopHostCalls : public HostCallBackend {
public:
    struct Services {
        // Opens an address already checked by isOpenableWebAddress; returns false if the
        // system could not. Default: SDL's URL opener (no shell is involved).
        std::function<bool(const std::string&)> openUrl;
        // The device language. Default: from SDL's preferred locales.
        std::function<std::string()> language;
        // Copies the drawing at the path (its number) for the user; returns where it went,
        // or "" when it could not. Default: into the pictures folder's "Drawing Lessons".
        std::function<std::string(const std::string& path, int number)> exportPicture;
    };

    // Default services.
    DesktopHostCalls();
    // Services left empty get the defaults. A headless run passes an openUrl that opens
    // nothing, so a script never starts a browser.
    explicit DesktopHostCalls(Services services);

    HostCallResult callStatic(const HostMethod& method, std::span<const std::string> args) override;

    const HostCallLog& log() const { return log_; }
    HostCallLog& log() { return log_; }

private:
    Services services_;
    HostCallLog log_;
};

// The default export: a copy in the user's pictures folder (PictureExport.h).
std::string exportToPicturesFolder(const std::string& path, int number);
// An export that copies into `folder` (headless runs, tests).
std::function<std::string(const std::string&, int)> exportInto(std::string folder);

// The language of the first of SDL's preferred locales, "" when SDL knows none.
std::string preferredLanguage();

}  // namespace engine
