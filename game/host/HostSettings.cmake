# Build settings of the host services bridge: the host activity's class path and the parts
# of the app store addresses. Included by game/CMakeLists.txt and by the Android build.
# Sets DL_HOST_DEFINITIONS, the compile definitions that carry them into the game.

set(DL_HOST_CLASS_PATH "com/drawinglessons/kids/HostServices" CACHE STRING
  "JNI class path of the host services class (must match its Java source under platform/android/java)")
# Build trees configured before the services moved out of the activity class keep its old
# path in their cache: that class no longer has the services.
if(DL_HOST_CLASS_PATH STREQUAL "com/drawinglessons/kids/HostActivity")
  set(DL_HOST_CLASS_PATH "com/drawinglessons/kids/HostServices" CACHE STRING
    "JNI class path of the host services class (must match its Java source under platform/android/java)" FORCE)
endif()
set(DL_STORE_WEB_HOST "https://play.google.com" CACHE STRING "The app store's web host, with scheme")
set(DL_STORE_PACKAGE_ID "com.drawinglessons.kids" CACHE STRING "This app's package identifier in the store")
set(DL_STORE_DEVELOPER_NAME "Drawing Lessons Studio" CACHE STRING
  "The maker's developer name in the store (percent-encoded in the address)")

# The class path is written once more, as the Java source's package and class name: check
# that the two agree, so the native side never looks for a class the host does not have.
set(_dl_host_java "${CMAKE_CURRENT_LIST_DIR}/../../platform/android/java/${DL_HOST_CLASS_PATH}.java")
if(NOT EXISTS "${_dl_host_java}")
  message(FATAL_ERROR "DL_HOST_CLASS_PATH is ${DL_HOST_CLASS_PATH}, but there is no ${_dl_host_java}")
endif()
string(REGEX MATCH "^(.*)/([^/]+)$" _dl_match "${DL_HOST_CLASS_PATH}")
string(REPLACE "/" "." _dl_host_package "${CMAKE_MATCH_1}")
set(_dl_host_class "${CMAKE_MATCH_2}")
file(READ "${_dl_host_java}" _dl_java_text)
string(FIND "${_dl_java_text}" "package ${_dl_host_package};" _dl_package_at)
string(FIND "${_dl_java_text}" "class ${_dl_host_class} " _dl_class_at)
if(_dl_package_at EQUAL -1 OR _dl_class_at EQUAL -1)
  message(FATAL_ERROR "${_dl_host_java} does not declare package ${_dl_host_package} and class ${_dl_host_class}")
endif()

set(DL_HOST_DEFINITIONS
  "DL_HOST_CLASS_PATH=\"${DL_HOST_CLASS_PATH}\""
  "DL_STORE_WEB_HOST=\"${DL_STORE_WEB_HOST}\""
  "DL_STORE_PACKAGE_ID=\"${DL_STORE_PACKAGE_ID}\""
  "DL_STORE_DEVELOPER_NAME=\"${DL_STORE_DEVELOPER_NAME}\"")
