# Warnings are errors with both g++ and clang.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12's flow-based warnings report false positives inside libstdc++'s
    # string and vector code once it is inlined at -O2 (Release, and Debug with
    # sanitizers). Real out-of-bounds accesses are AddressSanitizer's to catch.
    add_compile_options(-Wno-maybe-uninitialized -Wno-stringop-overflow
        -Wno-error=restrict -Wno-error=array-bounds)
endif()
