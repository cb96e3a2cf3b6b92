// Host calls over JNI: static methods of classes in the app's JVM (the Android host
// activity, or test host classes in a desktop JVM).
//
// Each call finds the class (cached as a global reference after the first success) and the
// static method by name and signature, attaches the calling thread to the VM when it is not
// attached yet, passes the arguments as java.lang.String objects made from UTF-16 (see
// Utf16Text.h: JNI's own UTF-8 functions abort a checking VM on text outside modified
// UTF-8) and converts a returned string back to UTF-8. A Java exception left pending by the
// host method is logged and cleared before the call returns, so the next JNI call on this
// thread is legal; the call then reports HostCallStatus::Threw. A failed lookup leaves no
// exception pending either and reports MethodMissing without a log line: the caller decides
// what a missing method is worth.
//
// Threads attached here are detached when they end. Local references made by a call are
// released before it returns, also on threads that never return to Java.
#pragma once

#include <jni.h>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/host/HostCall.h"

namespace engine {

class JniHostCalls : public HostCallBackend {
public:
    // The VM is not owned and must outlive this object.
    explicit JniHostCalls(JavaVM* vm);
    // Releases the cached class references (when the calling thread can reach the VM).
    ~JniHostCalls() override;
    JniHostCalls(const JniHostCalls&) = delete;
    JniHostCalls& operator=(const JniHostCalls&) = delete;

    // Keeps the class loader that loaded `anchor` (a class of the app, such as the host
    // activity class). On Android a thread started in native code finds only system classes
    // through FindClass; class lookups that FindClass cannot answer then go to this loader.
    // Get the anchor on the thread that loads the native library. Returns false (and logs)
    // if the anchor is null or has no loader of its own.
    bool useClassLoaderOf(JNIEnv* env, jclass anchor);

    HostCallResult callStatic(const HostMethod& method, std::span<const std::string> args) override;

    // The JNI environment of the calling thread, attaching the thread if needed; null (and
    // logged) if the VM refuses.
    JNIEnv* currentEnv();

private:
    jclass findClass(JNIEnv* env, std::string_view classPath);

    JavaVM* vm_;
    std::mutex mutex_;
    jobject classLoader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
    std::unordered_map<std::string, jclass> classes_;  // global references
};

// The text of a Java string as UTF-8 (empty for null). Leaves no exception pending.
std::string javaStringToUtf8(JNIEnv* env, jstring text);
// A new local java.lang.String from UTF-8 text, or null if the VM is out of memory (the
// exception is cleared).
jstring utf8ToJavaString(JNIEnv* env, std::string_view text);

}  // namespace engine
