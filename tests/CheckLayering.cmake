# Fails with one line per offending include. Run by ctest (test_layering):
#   cmake -DSOURCE_DIR=... -DCORE=a|b -DWIDGETS=c|d -P CheckLayering.cmake
# CORE: sources of the portable core; WIDGETS: sources of the widget library.
# The host's sources are every file in host/.

cmake_minimum_required(VERSION 3.25)

foreach(list CORE WIDGETS)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
file(GLOB HOST "${SOURCE_DIR}/host/*.h" "${SOURCE_DIR}/host/*.cpp")
file(GLOB PUBLISH "${SOURCE_DIR}/publish/*.h" "${SOURCE_DIR}/publish/*.cpp")

set(widget_files "")
foreach(file IN LISTS WIDGETS)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${SOURCE_DIR}" NORMALIZE)
    list(APPEND widget_files "${file}")
endforeach()

set(failures "")

# The quoted includes of a file, as paths from the source root.
function(quoted_includes file out)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(paths "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
        list(APPEND paths "${path}")
    endforeach()
    set(${out} "${paths}" PARENT_SCOPE)
endfunction()

macro(refuse file path why)
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
    list(APPEND failures "${shown} includes ${path}: ${why}")
endmacro()

foreach(file IN LISTS CORE)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${SOURCE_DIR}" NORMALIZE)
    if(NOT file MATCHES "\\.(h|cpp)$")
        continue()
    endif()
    quoted_includes("${file}" paths)
    foreach(path IN LISTS paths)
        if(path MATCHES "^(module|editor|controls|publish|host)/")
            refuse("${file}" "${path}" "the portable core includes nothing above it")
        elseif("${SOURCE_DIR}/${path}" IN_LIST widget_files)
            refuse("${file}" "${path}" "a widget-library header in the portable core")
        endif()
    endforeach()
endforeach()

foreach(file IN LISTS widget_files)
    if(NOT file MATCHES "\\.(h|cpp)$")
        continue()
    endif()
    quoted_includes("${file}" paths)
    foreach(path IN LISTS paths)
        if(path MATCHES "^(module|host)/")
            refuse("${file}" "${path}" "the widget library includes nothing of the module or the host")
        endif()
    endforeach()
endforeach()

foreach(file IN LISTS HOST)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${SOURCE_DIR}" NORMALIZE)
    quoted_includes("${file}" paths)
    foreach(path IN LISTS paths)
        # The menu's JSON form converts archive bytes and text; it holds no
        # settings a host would see.
        if(path STREQUAL "module/TessalyExtension.h" OR path STREQUAL "model/MenuJsonForm.h"
           OR path MATCHES "^(platform|publish|host)/")
            continue()
        endif()
        refuse("${file}" "${path}" "the host knows the module only through the interface header")
    endforeach()
endforeach()

foreach(file IN LISTS PUBLISH)
    quoted_includes("${file}" paths)
    foreach(path IN LISTS paths)
        if(path STREQUAL "module/TessalyExtension.h" OR path MATCHES "^(platform|publish)/")
            continue()
        endif()
        refuse("${file}" "${path}" "the publisher knows the module only through the interface header, and nothing of the host")
    endforeach()
endforeach()

quoted_includes("${SOURCE_DIR}/module/TessalyExtension.h" paths)
foreach(path IN LISTS paths)
    if(NOT path MATCHES "^platform/")
        refuse("${SOURCE_DIR}/module/TessalyExtension.h" "${path}" "the interface header needs only platform/")
    endif()
endforeach()

list(LENGTH CORE core_count)
if(core_count LESS 10)
    message(FATAL_ERROR "only ${core_count} core sources given: the source lists did not arrive")
endif()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
