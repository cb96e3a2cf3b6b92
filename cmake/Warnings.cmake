# Project-wide warning flags, applied to our own targets through dl_set_warnings().
function(dl_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wformat=2)
  if(DL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
