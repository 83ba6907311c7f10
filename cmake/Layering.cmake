# The layering check (scripts/check-layering.py, the ctest case "layering")
# reads the build's target graph from build/layering/targets.txt: one line
# per fact, tab-separated, "<fact> <target> <value>":
#   target   NAME  TYPE (STATIC_LIBRARY, EXECUTABLE, ...) and its folder
#   source   NAME  absolute path of one source or listed header
#   link     NAME  one library it links directly
#   include  NAME  one folder on its own include path
#   provides NAME  one folder it puts on the include path of its users
# Only the project's own targets are listed; imported ones are left out.

# Appends every target defined in `dir` and its sub-folders to `out_var`.
function(mahjong_collect_targets dir out_var)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        mahjong_collect_targets(${sub} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Appends "<fact>\t<target>\t<value>" lines for each plain (generator-free) value.
function(mahjong_layering_facts out_var fact target)
    set(lines "${${out_var}}")
    foreach(value IN LISTS ARGN)
        if(NOT value MATCHES "\\$<")
            string(APPEND lines "${fact}\t${target}\t${value}\n")
        endif()
    endforeach()
    set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# Writes build/layering/targets.txt and registers the check with ctest.
function(mahjong_layering_check)
    mahjong_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(text "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        string(APPEND text "target\t${target}\t${type}\t${dir}\n")

        get_target_property(sources ${target} SOURCES)
        set(absolute "")
        foreach(source IN LISTS sources)
            if(source AND NOT source MATCHES "\\$<")
                get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
                list(APPEND absolute ${path})
            endif()
        endforeach()
        mahjong_layering_facts(text source ${target} ${absolute})

        # A header-only library states its links on its interface alone.
        set(links "")
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(values ${target} ${property})
            foreach(value IN LISTS values)
                if(value IN_LIST targets AND NOT value IN_LIST links)
                    list(APPEND links ${value})
                endif()
            endforeach()
        endforeach()
        mahjong_layering_facts(text link ${target} ${links})

        foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
            get_target_property(values ${target} ${property})
            if(NOT values)
                set(values "")
            endif()
            if(property STREQUAL "INCLUDE_DIRECTORIES")
                mahjong_layering_facts(text include ${target} ${values})
            else()
                mahjong_layering_facts(text provides ${target} ${values})
            endif()
        endforeach()
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/layering/targets.txt "${text}")

    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME layering
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layering.py
            --graph ${PROJECT_BINARY_DIR}/layering/targets.txt ${PROJECT_SOURCE_DIR})
endfunction()
