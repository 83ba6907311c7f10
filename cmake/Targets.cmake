# Helpers that give every library, test, benchmark and fuzz target the same shape.

# mahjong_library(NAME SOURCES... [LIBS ...])
# One folder, one library (a folder may hold a base library below the rest).
# Includes are rooted at the folder above the subsystem: the engine sees only
# the repository root ("engine/core/Node.h"), so it cannot reach the client;
# the client (src/, app/) sees src/ as well ("net/CSocketEngine.h").
# LIBS names every target whose headers the library includes.
function(mahjong_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder MATCHES "^(src|app)(/|$)")
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# mahjong_test(NAME SOURCES... [LIBS ...])
# A GoogleTest program in build/bin, its cases registered with ctest. Tests
# never need a display or a sound device (tests/TestEnvironment.cpp).
function(mahjong_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
    # tests/ comes last, for "support/...": a test helper never shadows a
    # production header.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src
        ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        MAHJONG_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        MAHJONG_BINARY_DIR="${PROJECT_BINARY_DIR}")
    include(GoogleTest)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# mahjong_bench(NAME SOURCES... [LIBS ...])
# A Google Benchmark program; after the library's report it prints
# "figure <name> <value> <unit>" lines.
function(mahjong_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src
        ${PROJECT_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} bench_support benchmark::benchmark)
endfunction()
