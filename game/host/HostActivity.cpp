/*
 * Fixes the JNI class path at compile time for its callers.
 */
#include "game/host/HostActivity.h"

#ifndef DL_HOST_CLASS_PATH
#error "DL_HOST_CLASS_PATH is set by game/host/HostSettings.cmake"
#endif

const char* const kHostActivityClassPath = DL_HOST_CLASS_PATH;
