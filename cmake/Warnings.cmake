# Project-wide warning flags, applied to our own targets through dl_set_warnings()
# (and handed to the Android compile check, tests/android).
set(DL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
# GCC's null-dereference and string-overflow checks work on the optimised code: in the
# debug and sanitizer builds (which CI builds with -Werror) they are clean, but at -O2
# GCC 12 reports paths through inlined library code that cannot be taken (a pointer a
# test asserted on, std::string's copies and frees), so the optimised builds leave them out.
set(DL_OPTIMISED_WARNING_FLAGS
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-null-dereference;-Wno-stringop-overflow;-Wno-array-bounds;-Wno-stringop-overread;-Wno-restrict;-Wno-free-nonheap-object>)
function(dl_set_warnings target)
  target_compile_options(${target} PRIVATE ${DL_WARNING_FLAGS} ${DL_OPTIMISED_WARNING_FLAGS})
  if(DL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
