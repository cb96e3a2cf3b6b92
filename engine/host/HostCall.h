// Calls into the app's host: static methods of a host class, named by class path, method
// name and JNI signature, taking strings and returning nothing or a string.
//
// The game reaches the host only through this interface, so the same game code runs over a
// real JVM (JniHostCalls, Android and the JVM tests) and without one (DesktopHostCalls).
// Only the main thread makes host calls; the backend registry is not meant to be swapped
// while a call is running.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// One static host method. The views must stay valid for the duration of the call.
struct HostMethod {
    std::string_view classPath;  // JNI class path, slashes between packages: "com/example/Host"
    std::string_view name;       // "openURL"
    std::string_view signature;  // JNI signature, see HostSignature.h for the supported forms
};

enum class HostCallStatus {
    Done,           // the host method ran and returned normally
    MethodMissing,  // no such class, or no static method of that name and signature
    Refused,        // the backend declined the arguments (an address with a scheme it will not open)
    Threw,          // the host method ran and left an exception (cleared and logged by the backend)
};

struct HostCallResult {
    HostCallStatus status = HostCallStatus::MethodMissing;
    // The returned text for a method returning a string that ran normally; empty for void
    // methods, for a null return and for every other status.
    std::optional<std::string> text;

    bool found() const { return status != HostCallStatus::MethodMissing; }
};

const char* toString(HostCallStatus status);

// A way to make host calls. Implementations never throw and never crash on any argument
// text: every outcome comes back as a status.
class HostCallBackend {
public:
    virtual ~HostCallBackend() = default;

    // Looks the static method up and calls it with the arguments, each passed as a
    // java.lang.String made from the UTF-8 text (bytes that are not UTF-8 become U+FFFD).
    // The signature must be one of the supported forms and take exactly args.size() strings
    // (asserted: a mismatch is a programmer mistake).
    virtual HostCallResult callStatic(const HostMethod& method, std::span<const std::string> args) = 0;
};

// The backend that host calls go to. Until one is installed this is a process-wide
// DesktopHostCalls with its default services; a shell with a real host (the Android entry
// point) or a test installs its own before the first call.
HostCallBackend& hostCalls();

// Installs a backend (not owned; it must outlive its use) and returns the previous one, or
// null when none was installed. Passing null returns to the default desktop backend.
HostCallBackend* setHostCallBackend(HostCallBackend* backend);

// Installs a backend for a scope and restores the previous one after it.
class ScopedHostCallBackend {
public:
    explicit ScopedHostCallBackend(HostCallBackend& backend) : previous_(setHostCallBackend(&backend)) {}
    ~ScopedHostCallBackend() { setHostCallBackend(previous_); }
    ScopedHostCallBackend(const ScopedHostCallBackend&) = delete;
    ScopedHostCallBackend& operator=(const ScopedHostCallBackend&) = delete;

private:
    HostCallBackend* previous_;
};

}  // namespace engine
