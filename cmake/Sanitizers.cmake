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

# mahjong_leak_suppressions(TARGET)
# Compiles LeakSanitizer's default-suppressions hook, with the one list in
# cmake/lsan-suppressions.txt, into an executable of a sanitizer or fuzz
# build, so that third-party libraries' one-time allocations do not fail it.
function(mahjong_leak_suppressions target)
    if(NOT (MAHJONG_FUZZ OR (MAHJONG_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")))
        return()
    endif()
    set(list ${PROJECT_SOURCE_DIR}/cmake/lsan-suppressions.txt)
    set(hook ${PROJECT_BINARY_DIR}/generated/LeakSuppressions.cpp)
    file(READ ${list} MAHJONG_LSAN_SUPPRESSIONS)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp.in ${hook} @ONLY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    target_sources(${target} PRIVATE ${hook})
endfunction()
