# Configures the source twice where builds would share a folder and expects
# both refusals: a build inside another build's folder, and a build whose
# fuzz/ folder holds another build. It works in the temporary folder, outside
# the build that runs it. Usage: cmake -DSOURCE=... -DWORK_NAME=... -P this
if(DEFINED ENV{TMPDIR})
    set(WORK "$ENV{TMPDIR}/${WORK_NAME}")
else()
    set(WORK "/tmp/${WORK_NAME}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/outer/fuzz")
file(WRITE "${WORK}/outer/CMakeCache.txt" "# a build folder\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/outer/fuzz"
    RESULT_VARIABLE inner_result OUTPUT_VARIABLE inner_out ERROR_VARIABLE inner_err)
if(inner_result EQUAL 0 OR NOT inner_err MATCHES "uses for")
    message(FATAL_ERROR "a build inside another build's folder was configured:\n${inner_out}${inner_err}")
endif()

file(REMOVE "${WORK}/outer/CMakeCache.txt")
file(WRITE "${WORK}/outer/fuzz/CMakeCache.txt" "# a build folder\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/outer"
    RESULT_VARIABLE outer_result OUTPUT_VARIABLE outer_out ERROR_VARIABLE outer_err)
if(outer_result EQUAL 0 OR NOT outer_err MATCHES "holds another")
    message(FATAL_ERROR "a build holding another in its fuzz/ folder was configured:\n${outer_out}${outer_err}")
endif()
file(REMOVE_RECURSE "${WORK}")
