# Refuses to configure a build in a folder another build uses for one of the
# source's folders (the fuzz build in build/fuzz, where the main build puts
# fuzz/), and a build that holds such a build: the two would take over each
# other's folders and tests. Builds beside each other, or in folders of
# another build that no source folder claims (build/release), are fine.
# Runs before project(), so a refusal costs nothing.
get_filename_component(build_folder "${CMAKE_BINARY_DIR}" REALPATH)
get_filename_component(source_folder "${CMAKE_SOURCE_DIR}" REALPATH)
get_filename_component(parent "${build_folder}" DIRECTORY)
while(NOT parent STREQUAL "/" AND NOT parent STREQUAL "")
    file(RELATIVE_PATH inside "${parent}" "${build_folder}")
    if(EXISTS "${parent}/CMakeCache.txt" AND IS_DIRECTORY "${source_folder}/${inside}")
        message(FATAL_ERROR "${build_folder} is the folder the build in ${parent} uses for ${inside}/: "
            "builds must not share a folder (the fuzz build goes to build-fuzz/, beside build/)")
    endif()
    get_filename_component(parent "${parent}" DIRECTORY)
endwhile()
file(GLOB held LIST_DIRECTORIES false "${CMAKE_BINARY_DIR}/*/CMakeCache.txt")
foreach(cache IN LISTS held)
    get_filename_component(folder "${cache}" DIRECTORY)
    get_filename_component(name "${folder}" NAME)
    if(IS_DIRECTORY "${source_folder}/${name}")
        message(FATAL_ERROR "${folder} holds another build, in the folder this build uses for ${name}/: "
            "remove it (the fuzz build goes to build-fuzz/, beside build/)")
    endif()
endforeach()
