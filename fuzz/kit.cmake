# The kit's Base64 and cipher, with the kit source compiled in.
add_executable(fuzz_kit kit_fuzzer.cpp ${PROJECT_SOURCE_DIR}/game/kit/CH.cpp)
target_compile_options(fuzz_kit PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_kit PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_kit PRIVATE dl_fuzz_data)
dl_set_warnings(fuzz_kit)
