# Project-wide warning flags, applied to our own targets through dl_set_warnings()
# (and handed to the Android compile check, tests/android).
set(DL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
function(dl_set_warnings target)
  target_compile_options(${target} PRIVATE ${DL_WARNING_FLAGS})
  if(DL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
