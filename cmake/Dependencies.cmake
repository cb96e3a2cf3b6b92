# Every third-party library comes from Debian's packages (scripts/setup-deps.sh);
# nothing is downloaded at configure time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
if(ANDROID)
  # The NDK ships GLESv2 and EGL as system libraries, without pkg-config files.
  add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
  set_target_properties(PkgConfig::GLESV2 PROPERTIES INTERFACE_LINK_LIBRARIES GLESv2)
  add_library(PkgConfig::EGL INTERFACE IMPORTED)
  set_target_properties(PkgConfig::EGL PROPERTIES INTERFACE_LINK_LIBRARIES EGL)
else()
  # CMake's FindOpenGL has no GLES2 component: GLESv2 and EGL come through pkg-config.
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
endif()
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(tinyxml2 REQUIRED)
find_package(CURL REQUIRED)
# cairo draws the content builder's pictures, which only the desktop build runs.
if(NOT ANDROID)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
endif()

# RapidJSON ships include directories, not a target.
find_package(RapidJSON REQUIRED)
if(NOT TARGET dl::rapidjson)
  add_library(dl::rapidjson INTERFACE IMPORTED)
  if(RapidJSON_INCLUDE_DIRS)
    set_target_properties(dl::rapidjson PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RapidJSON_INCLUDE_DIRS}")
  elseif(RAPIDJSON_INCLUDE_DIRS)
    set_target_properties(dl::rapidjson PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${RAPIDJSON_INCLUDE_DIRS}")
  endif()
endif()

# stb is header-only on Debian (libstb-dev).
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(dl::stb INTERFACE IMPORTED)
set_target_properties(dl::stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${STB_INCLUDE_DIR}")

# A JDK is optional: with one, the JNI host-call backend and its JVM tests are built.
# Debian's OpenJDK 17 is preferred over any other JDK on the machine.
if(NOT ANDROID)
  if(NOT DEFINED JAVA_HOME AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64/include/jni.h)
    set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
  endif()
  find_package(JNI COMPONENTS JVM)
  find_package(Java COMPONENTS Development)
endif()

if(DL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
