# Precompiled headers: the standard headers that nearly every file includes (and
# GoogleTest's, for the tests) are parsed once a target instead of once a file, which takes
# a quarter to a third off a full build (desktop and browser). Off for the Android
# toolchain, which this machine cannot build with, and with -DDL_PRECOMPILED_HEADERS=OFF.
# The Android compile check (tests/android) still compiles every product file on its own,
# so no file comes to lean on a header it does not include.
if(ANDROID)
  set(DL_PCH_DEFAULT OFF)
else()
  set(DL_PCH_DEFAULT ON)
endif()
option(DL_PRECOMPILED_HEADERS "Precompile the common headers of each target" ${DL_PCH_DEFAULT})
set(DL_PCH_STANDARD <algorithm> <cstdint> <functional> <map> <memory> <string> <unordered_map> <vector>)
set(DL_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h> <filesystem> <fstream>)

# dl_precompile(TARGET [HEADER...]): the standard set and the extra headers for TARGET.
function(dl_precompile target)
  if(DL_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${DL_PCH_STANDARD} ${ARGN})
  endif()
endfunction()

# dl_precompile_from(TARGET FROM): TARGET uses the headers FROM precompiled, when both are
# compiled alike (the test executables from their support library): one file on disk
# instead of one a target, which in a debug build is over 100 MB each.
function(dl_precompile_from target from)
  if(DL_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
