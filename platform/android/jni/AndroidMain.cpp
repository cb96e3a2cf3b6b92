// The Android native entry point: runs once when the host activity loads the game library,
// on the thread that loads it, before any graphics exist. It routes the engine log to
// logcat, connects the host services bridge to the app's JVM and creates the application
// object (nativeMain), which lives until the process ends. SDL's main (SdlMain.cpp) runs it
// once the surface exists.
#include "platform/android/jni/AndroidMain.h"

#include <android/log.h>
#include <jni.h>

#include "engine/base/Log.h"
#include "engine/host/HostCall.h"
#include "engine/host/jni/JniHostCalls.h"
#include "game/app/AppDelegate.h"
#include "game/host/HostActivity.h"

namespace {

int androidPriority(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Debug: return ANDROID_LOG_DEBUG;
        case engine::LogLevel::Info: return ANDROID_LOG_INFO;
        case engine::LogLevel::Warn: return ANDROID_LOG_WARN;
        case engine::LogLevel::Error: return ANDROID_LOG_ERROR;
    }
    return ANDROID_LOG_INFO;
}

AppDelegate* gApplication = nullptr;

}  // namespace

AppDelegate* androidApplication() { return gApplication; }

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::setLogSink([](const engine::LogLine& line) {
        __android_log_write(androidPriority(line.level), line.tag.c_str(), line.message.c_str());
    });

    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;

    // Kept for the life of the process, like the VM. The class loader of the host class
    // serves lookups from the render thread, which FindClass alone could not answer.
    auto* hostCalls = new engine::JniHostCalls(vm);
    jclass hostClass = env->FindClass(kHostActivityClassPath);
    if (hostClass) {
        hostCalls->useClassLoaderOf(env, hostClass);
        env->DeleteLocalRef(hostClass);
    } else {
        env->ExceptionClear();
        DL_LOGE("main", "host activity class %s not found", kHostActivityClassPath);
    }
    engine::setHostCallBackend(hostCalls);

    // Writes the entry point's line (tag "main") and creates the application object.
    gApplication = nativeMain();
    return JNI_VERSION_1_6;
}
