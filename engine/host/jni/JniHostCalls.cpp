/*
 * Calls static Java methods and turns their outcome into a HostCallResult. callStatic checks the
 * argument count, gets the thread's environment, resolves the class through the cache, FindClass
 * or the kept loader, then converts the arguments and makes the call inside a local reference
 * frame. JNI permits very few calls while an exception is pending, so exceptions are cleared
 * before work goes on. Threads share the class cache and the loader under the mutex, while a
 * JNIEnv belongs to one thread and is fetched again for each call.
 */
#include "engine/host/jni/JniHostCalls.h"

#include <cassert>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostSignature.h"
#include "engine/host/Utf16Text.h"

namespace engine {
namespace {

constexpr const char* kTag = "HostCalls";

// Detaches the thread from the VM when the thread ends, if this code attached it.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread; its destructor runs at thread exit. The vm stays null on threads that were
// attached elsewhere, so those are not detached here.
thread_local ThreadAttachment tAttachment;

// Describes and clears the pending exception.
std::string takePendingException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the lookups below, which are illegal with an exception pending. The local
    // reference in thrown keeps the object usable after the clear.
    env->ExceptionClear();
    if (!thrown) return "(unknown exception)";
    std::string text = "(no description)";
    if (jclass objectClass = env->FindClass("java/lang/Object")) {
        // Looked up on Object, but the call is virtual, so the exception's own toString runs.
        jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (!env->ExceptionCheck() && description) text = javaStringToUtf8(env, description);
            if (description) env->DeleteLocalRef(description);
        }
        env->DeleteLocalRef(objectClass);
    }
    // toString may itself throw, and the lookups may fail; nothing of that may reach the caller.
    env->ExceptionClear();
    env->DeleteLocalRef(thrown);
    return text;
}

// FindClass takes names with slashes, ClassLoader.loadClass takes them with dots:
// "java/lang/String" becomes "java.lang.String".
std::string dotted(std::string_view classPath) {
    std::string name(classPath);
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return name;
}

}  // namespace

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        env->ExceptionClear();
        return {};
    }
    // The view reads the VM's buffer directly, so the units are released only after the
    // conversion. The length is passed along because the buffer need not end in NUL.
    std::string out = utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units),
                                                      static_cast<std::size_t>(length)));
    env->ReleaseStringChars(text, units);
    return out;
}

jstring utf8ToJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    // The explicit length keeps NUL characters inside the text. The caller owns the local
    // reference returned.
    jstring out = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!out) env->ExceptionClear();
    return out;
}

JniHostCalls::JniHostCalls(JavaVM* vm) : vm_(vm) { assert(vm_); }

JniHostCalls::~JniHostCalls() {
    JNIEnv* env = nullptr;
    // Uses GetEnv alone and does not attach a detached thread. The mutex is not taken, so no other
    // call may be running on this object.
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK || !env) return;
    for (auto& [path, cls] : classes_) env->DeleteGlobalRef(cls);
    if (classLoader_) env->DeleteGlobalRef(classLoader_);
}

JNIEnv* JniHostCalls::currentEnv() {
    JNIEnv* env = nullptr;
    const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; any other state, such as an unsupported
    // version, is final.
    if (state != JNI_EDETACHED) {
        DL_LOGE(kTag, "the VM does not offer JNI 1.6 (GetEnv: %d)", static_cast<int>(state));
        return nullptr;
    }
    char threadName[] = "DrawingLessonsHostCall";
    JavaVMAttachArgs attachArgs{JNI_VERSION_1_6, threadName, nullptr};
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // branches.
    const jint attached = vm_->AttachCurrentThread(&env, &attachArgs);
#else
    const jint attached = vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), &attachArgs);
#endif
    if (attached != JNI_OK || !env) {
        DL_LOGE(kTag, "could not attach the thread to the VM (%d)", static_cast<int>(attached));
        return nullptr;
    }
    // Set only after a successful attach, so that the thread's exit detaches exactly what was
    // attached here.
    tAttachment.vm = vm_;
    return env;
}

bool JniHostCalls::useClassLoaderOf(JNIEnv* env, jclass anchor) {
    if (!anchor) {
        DL_LOGE(kTag, "no class to take a class loader from");
        return false;
    }
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    if (classClass && loaderClass) {
        jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        if (getClassLoader && loadClass) loader = env->CallObjectMethod(anchor, getClassLoader);
    }
    bool kept = false;
    if (env->ExceptionCheck()) {
        DL_LOGE(kTag, "could not get the host class loader: %s", takePendingException(env).c_str());
    } else if (!loader) {
        // getClassLoader returns null for classes of the bootstrap loader.
        DL_LOGE(kTag, "the host class has no class loader of its own");
    } else {
        // findClass reads the loader and the method ID under the same mutex. Replacing the loader
        // leaves classes that are already cached as they are.
        std::lock_guard lock(mutex_);
        if (classLoader_) env->DeleteGlobalRef(classLoader_);
        classLoader_ = env->NewGlobalRef(loader);
        loadClass_ = loadClass;
        kept = classLoader_ != nullptr;
    }
    if (loader) env->DeleteLocalRef(loader);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    if (classClass) env->DeleteLocalRef(classClass);
    return kept;
}

// Returns a global reference owned by the cache, which callers must not delete, or null with no
// exception pending. Failures are not cached, so a class that is missing now is looked up again
// next time.
jclass JniHostCalls::findClass(JNIEnv* env, std::string_view classPath) {
    std::lock_guard lock(mutex_);
    const std::string key(classPath);
    if (auto it = classes_.find(key); it != classes_.end()) return it->second;

    jclass local = env->FindClass(key.c_str());
    if (!local) {
        // The failed FindClass left an exception pending, which has to go before loadClass may be
        // called.
        env->ExceptionClear();
        if (classLoader_ && loadClass_) {
            jstring name = utf8ToJavaString(env, dotted(classPath));
            if (name) {
                local = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, name));
                env->DeleteLocalRef(name);
            }
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                local = nullptr;
            }
        }
    }
    if (!local) return nullptr;
    // A local reference is valid only on this thread and until its frame ends; the cache needs one
    // that outlasts both.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global) classes_.emplace(key, global);
    return global;
}

HostCallResult JniHostCalls::callStatic(const HostMethod& method, std::span<const std::string> args) {
    const auto shape = parseHostSignature(method.signature);
    assert(shape && static_cast<std::size_t>(shape->stringParameters) == args.size() &&
           "host call arguments do not match the signature");
    // Still needed where NDEBUG removes the assert: JNI reads as many values as the signature has
    // parameters. "(Ljava/lang/String;)V" needs exactly one argument.
    if (!shape || static_cast<std::size_t>(shape->stringParameters) != args.size()) return {};

    JNIEnv* env = currentEnv();
    if (!env) return {};
    // An exception left by other native code would make every JNI call below illegal.
    if (env->ExceptionCheck()) {
        // takePendingException does the clearing while the log argument is evaluated, so this
        // statement does more than log.
        DL_LOGW(kTag, "cleared an exception pending before a host call: %s", takePendingException(env).c_str());
    }

    jclass cls = findClass(env, method.classPath);
    if (!cls) return {};
    // JNI wants NUL-terminated names, which a string view does not promise.
    const std::string name(method.name);
    const std::string signature(method.signature);
    jmethodID id = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    if (!id) {
        // Besides a missing method, this covers a static initializer that threw, since the lookup
        // initializes the class.
        env->ExceptionClear();
        return {};
    }

    // Attached native threads never return to Java, so their local references would pile up.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 8) != 0) {
        DL_LOGE(kTag, "out of memory before host method %s: %s", name.c_str(), takePendingException(env).c_str());
        return {HostCallStatus::Threw, std::nullopt};
    }
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        values[i].l = utf8ToJavaString(env, args[i]);
        if (!values[i].l) {
            env->PopLocalFrame(nullptr);
            DL_LOGE(kTag, "out of memory converting an argument of host method %s", name.c_str());
            return {HostCallStatus::Threw, std::nullopt};
        }
    }

    HostCallResult result{HostCallStatus::Done, std::nullopt};
    if (shape->returnsString) {
        auto returned = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values.data()));
        // A null result from Java still counts as Done, with no text.
        if (!env->ExceptionCheck() && returned) result.text = javaStringToUtf8(env, returned);
    } else {
        env->CallStaticVoidMethodA(cls, id, values.data());
    }
    if (env->ExceptionCheck()) {
        DL_LOGW(kTag, "host method %s threw %s; cleared", name.c_str(), takePendingException(env).c_str());
        result = {HostCallStatus::Threw, std::nullopt};
    }
    // Frees the argument and result references together. The result's text was copied into a
    // std::string above, so it survives this.
    env->PopLocalFrame(nullptr);
    return result;
}

}  // namespace engine
