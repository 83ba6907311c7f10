# Warnings are errors with both g++ and clang.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false positives in libstdc++ headers under -O2 with sanitizers.
    add_compile_options(-Wno-maybe-uninitialized -Wno-stringop-overflow)
endif()
