# Fails with one line per call that writes, makes, renames or opens a file
# outside platform/SafeFiles and platform/FileBatch, the one way the tree
# touches a user's files. Run by ctest (test_file_calls):
#   cmake -DSOURCE_DIR=... -P CheckFileCalls.cmake
# tests/, bench/, fuzz/ and tools/ make their own fixtures and stand outside.

cmake_minimum_required(VERSION 3.25)

set(unit "platform/SafeFiles.cpp" "platform/FileBatch.cpp")
# Calls that touch no user's file, each with why: "file|line pattern".
set(allowed
    # Archive bytes and PNG data in memory.
    "platform/ObjectBytes.cpp|^[ \t]*buffer\\.open\\("
    "editor/MenuClipboard.cpp|^[ \t]*buffer\\.open\\("
    "host/PngFile.cpp|^[ \t]*buffer\\.open\\("
    # A script read from standard input.
    "host/ScriptCommand.cpp|file\\.open\\(STDIN_FILENO"
    # The private runtime folder Qt wants, made before any application.
    "host/main.cpp|mkdir\\(dir\\.constData\\(\\), 0700\\)")

set(calls "(^|[^a-zA-Z_.>])(::)?(open|openat|creat|fopen|mkdir|mkdirat|rename|renameat|renameat2|unlink|unlinkat|symlink|link|truncate)[ \t]*\\(")
set(members "\\.(mkpath|mkdir|rmdir|removeRecursively|open)\\(|QFile::(rename|remove|copy|link|resize)|QSaveFile|fstream|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)")

file(GLOB top_entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(failures "")
set(checked 0)
foreach(entry IN LISTS top_entries)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${entry}" OR entry MATCHES "^(tests|bench|fuzz|tools|build.*|\\..*)$")
        continue()
    endif()
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${entry}/*.h" "${SOURCE_DIR}/${entry}/*.cpp")
    foreach(file IN LISTS files)
        if(file IN_LIST unit)
            continue()
        endif()
        math(EXPR checked "${checked} + 1")
        # One element per line: what would split or join CMake list
        # elements (";", "[", "]") becomes harmless first.
        file(READ "${SOURCE_DIR}/${file}" text)
        string(REPLACE ";" "," text "${text}")
        string(REPLACE "[" "<" text "${text}")
        string(REPLACE "]" ">" text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(line MATCHES "^[ \t]*//" OR NOT (line MATCHES "${calls}" OR line MATCHES "${members}"))
                continue()
            endif()
            set(excused FALSE)
            foreach(rule IN LISTS allowed)
                string(REPLACE "|" ";" parts "${rule}")
                list(GET parts 0 allowed_file)
                list(GET parts 1 pattern)
                if(file STREQUAL allowed_file AND line MATCHES "${pattern}")
                    set(excused TRUE)
                endif()
            endforeach()
            if(NOT excused)
                string(STRIP "${line}" shown)
                list(APPEND failures "${file}:${number}: ${shown}: files are written, read and made through platform/SafeFiles")
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked LESS 100)
    message(FATAL_ERROR "only ${checked} sources found below ${SOURCE_DIR}")
endif()
if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
