// Stands in for the game library that the real host activity loads in its static
// initialiser, so the activity class can be loaded in the JVM tests.
#include <jni.h>

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* /*vm*/, void* /*reserved*/) { return JNI_VERSION_1_6; }
