# The more-games catalogue's reading path (Base64 -> JSON -> entries), with the few kit
# sources it needs compiled in.
add_executable(fuzz_catalogue catalogue_fuzzer.cpp
  ${PROJECT_SOURCE_DIR}/game/kit/CH.cpp
  ${PROJECT_SOURCE_DIR}/game/kit/JsonText.cpp
  ${PROJECT_SOURCE_DIR}/game/kit/CatalogueFile.cpp)
set_source_files_properties(${PROJECT_SOURCE_DIR}/game/kit/JsonText.cpp
  PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow)
target_compile_options(fuzz_catalogue PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_catalogue PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_catalogue PRIVATE dl_fuzz_data)
dl_set_warnings(fuzz_catalogue)
