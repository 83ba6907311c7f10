# Debug builds run under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails the program.
if(MAHJONG_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT MAHJONG_FUZZ)
    set(MAHJONG_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${MAHJONG_SANITIZER_FLAGS})
    add_link_options(${MAHJONG_SANITIZER_FLAGS})
endif()
