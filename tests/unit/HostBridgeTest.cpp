// The game's host bridge (PlatformSystem, AdmobHelper, ShowGoogleAdv) over recording hosts,
// and the store addresses. Its behaviour against a real JVM is in tests/jvm.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "game/host/AdmobHelper.h"
#include "game/host/HostActivity.h"
#include "game/host/PlatformSystem.h"
#include "game/host/ShowGoogleAdv.h"
#include "game/host/StoreAddress.h"

using engine::HostCallResult;
using engine::HostCallStatus;

namespace {

// Drives PlatformSystem, AdmobHelper and ShowGoogleAdv and reads back which host methods they
// asked for, then checks how store addresses are put together. Each bridge test installs its own
// backend for the length of the test, either the recorder below or a DesktopHostCalls, calls the
// game class, and compares the backend's record with what was expected. The store address tests
// need no backend.
constexpr const char* kLookupFailed = "get java method error.";

// A host that records every call and lacks the methods named in `missing`.
struct RecordingHost : engine::HostCallBackend {
    struct Call {
        std::string classPath, name, signature;
        std::vector<std::string> args;
    };
    // Matched on the method name alone, whatever the class path or signature. It may be filled
    // between calls, so one recorder can first have a method and then lack it.
    std::set<std::string> missing;
    std::vector<Call> calls;

    HostCallResult callStatic(const engine::HostMethod& m, std::span<const std::string> args) override {
        // Recorded before the missing check, so a failed call still counts. The arguments are
        // copied because a span does not own them.
        calls.push_back({std::string(m.classPath), std::string(m.name), std::string(m.signature), {args.begin(), args.end()}});
        if (missing.count(std::string(m.name))) return {HostCallStatus::MethodMissing, std::nullopt};
        return {HostCallStatus::Done, m.name == "getLanguage" ? std::optional<std::string>("en") : std::nullopt};
    }
};

}  // namespace

TEST(HostBridgeTest, OnUrlCallsOpenUrlOnTheHostClassWithTheAddress) {
    PlatformSystem* bridge = PlatformSystem::getInstance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(PlatformSystem::getInstance(), bridge);

    RecordingHost host;
    // Declared after the host, so it is destroyed first and the host is uninstalled while it still
    // exists.
    engine::ScopedHostCallBackend installed(host);
    engine::ScopedLogCapture log;
    // The two bytes after the slash are one UTF-8 letter; they must reach the host as they are,
    // not percent-encoded.
    bridge->onURL("https://example.org/\xC3\xA4");
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].classPath, kHostActivityClassPath);
    EXPECT_EQ(host.calls[0].name, "openURL");
    EXPECT_EQ(host.calls[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(host.calls[0].args, std::vector<std::string>{"https://example.org/\xC3\xA4"});
    EXPECT_TRUE(log.lines().empty());
}

TEST(HostBridgeTest, MissingOpenUrlWritesTheLineOncePerCall) {
    PlatformSystem* bridge = PlatformSystem::getInstance();
    RecordingHost host;
    host.missing = {"openURL"};
    engine::ScopedHostCallBackend installed(host);
    engine::ScopedLogCapture log;
    bridge->onURL("https://example.org/1");
    bridge->onURL("https://example.org/2");
    // Two failed calls give two lines: the message is not held back after the first.
    ASSERT_EQ(log.lines().size(), 2u);
    for (const engine::LogLine& line : log.lines()) EXPECT_EQ(line.message, kLookupFailed);
    EXPECT_EQ(host.calls.size(), 2u);
}

TEST(HostBridgeTest, ShowGoogleAsksForOneInterstitialAndIsSilentWhenMissing) {
    RecordingHost host;
    engine::ScopedHostCallBackend installed(host);
    engine::ScopedLogCapture log;
    ShowGoogleAdv::showGoogle();
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].classPath, kHostActivityClassPath);
    EXPECT_EQ(host.calls[0].name, "displayInterstitial");
    EXPECT_EQ(host.calls[0].signature, "()V");
    EXPECT_TRUE(host.calls[0].args.empty());

    // From here the host lacks the method. Both calls below are still recorded, so the count goes
    // from 1 to 3, but unlike openURL the failure writes no log line.
    host.missing = {"displayInterstitial"};
    ShowGoogleAdv::showGoogle();
    AdmobHelper::displayInterstitial();
    EXPECT_EQ(host.calls.size(), 3u);
    EXPECT_TRUE(log.lines().empty());
}

TEST(HostBridgeTest, DesktopHostRecordsTheStoreAddressesAndAdRequests) {
    PlatformSystem* bridge = PlatformSystem::getInstance();
    std::vector<std::string> opened;
    // The first function stands in for the browser and notes what it was asked to open; the second
    // supplies the language.
    engine::DesktopHostCalls desktop({[&](const std::string& a) { opened.push_back(a); return true; }, [] { return "en"; }, {}});
    engine::ScopedHostCallBackend installed(desktop);

    ShowGoogleAdv::showGoogle();
    bridge->onURL(storeDeveloperAddress());
    bridge->onURL(storeDetailsAddress());
    // Not a web address, so the desktop host refuses it: the opener never sees it and the list
    // stays at two, while the log counts one refusal.
    bridge->onURL("market://details?id=x");

    EXPECT_EQ(desktop.log().count(engine::kHostDisplayInterstitial), 1u);
    EXPECT_EQ(desktop.log().argumentsOf(engine::kHostOpenUrl, HostCallStatus::Done), opened);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], storeDeveloperAddress());
    EXPECT_EQ(desktop.log().count(engine::kHostOpenUrl, HostCallStatus::Refused), 1u);
}

TEST(StoreAddressTest, BuildsHostPathAndEncodedIdentifier) {
    struct Case {
        const char* host;
        const char* path;
        const char* id;
        const char* address;
    };
    // The second row joins a host ending in a slash to a path starting with one and expects a
    // single slash, with spaces as %20. The third expects each byte of the accented letter encoded
    // separately (%C3%A9), while ~, _ and - stay plain.
    const Case cases[] = {
        {"https://play.google.com", "/store/apps/details?id=", "com.drawinglessons.kids",
         "https://play.google.com/store/apps/details?id=com.drawinglessons.kids"},
        {"https://play.google.com/", "/store/apps/developer?id=", "Drawing Lessons Studio",
         "https://play.google.com/store/apps/developer?id=Drawing%20Lessons%20Studio"},
        {"https://store.example", "/store/apps/developer?id=", "A&B=C#\xC3\xA9~_-",
         "https://store.example/store/apps/developer?id=A%26B%3DC%23%C3%A9~_-"},
    };
    for (const Case& c : cases) EXPECT_EQ(makeStoreAddress(c.host, c.path, c.id), c.address);
}

TEST(StoreAddressTest, BuildSettingsMakeOpenableAddresses) {
    for (const std::string& address : {storeDetailsAddress(), storeDeveloperAddress()}) {
        EXPECT_TRUE(engine::isOpenableWebAddress(address)) << address;
        EXPECT_EQ(address.find(' '), std::string::npos) << address;
    }
    // Only the path is matched here, so the host and identifier can change without touching these
    // checks.
    EXPECT_NE(storeDetailsAddress().find("/store/apps/details?id="), std::string::npos);
    EXPECT_NE(storeDeveloperAddress().find("/store/apps/developer?id="), std::string::npos);
}
