// The host services bridge's singleton: asks the app's host activity to open web addresses.
// Created on first use, which also asks the host for the device language once; it lives
// until the process ends. Main thread only. The language picks the voice's lines.
#pragma once

#include <string>

class PlatformSystem {
public:
    // The one instance, never null. The first call creates it and makes the language query
    // (host method "getLanguage") before returning; later calls return the same object.
    static PlatformSystem* getInstance();

    // Asks the host to open the address outside the game (a browser or the store app).
    // Returns at once; nothing comes back. A host without "openURL" only costs a log line.
    void onURL(std::string url);

    // The device language as the host told it at creation ("en", "de"); empty when the
    // host has no "getLanguage" or returned nothing.
    const std::string& language() const { return language_; }

    PlatformSystem(const PlatformSystem&) = delete;
    PlatformSystem& operator=(const PlatformSystem&) = delete;

private:
    PlatformSystem() = default;
    ~PlatformSystem() = default;

    // Calls "getLanguage" and keeps its text.
    void initLanguage();

    static PlatformSystem* instance;
    std::string language_;
};
