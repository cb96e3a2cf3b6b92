// The host activity class, whose static methods the host services bridge calls.
#pragma once

// Its JNI class path ("com/drawinglessons/kids/HostServices"): the build setting
// DL_HOST_CLASS_PATH, which the build checks against the Java source of the class.
extern const char* const kHostActivityClassPath;
