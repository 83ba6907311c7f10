# Debug builds run under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the program.
if(MAHJONG_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT MAHJONG_FUZZ)
    set(MAHJONG_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${MAHJONG_SANITIZER_FLAGS})
    add_link_options(${MAHJONG_SANITIZER_FLAGS})
endif()

# clang's checker also looks inside library headers; some of their code it
# must not judge (the list says which and why).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (MAHJONG_FUZZ OR (MAHJONG_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")))
    add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/sanitizer-ignorelist.txt)
endif()

# Fuzz builds (clang) instrument every library for libFuzzer's coverage, not
# only the fuzz targets, or the fuzzers would see nothing of the code they test.
if(MAHJONG_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "MAHJONG_FUZZ needs clang (CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
