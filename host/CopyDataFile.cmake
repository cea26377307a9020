# cmake -DSOURCE=FILE -DTARGET=FILE -DMISSING=TEXT -P CopyDataFile.cmake
# Copies a data file into the build's share/orvalle/ when it changed; fails
# with MISSING when the source is not there.
if(NOT EXISTS "${SOURCE}")
    message(FATAL_ERROR "${MISSING} (${SOURCE})")
endif()
file(COPY_FILE "${SOURCE}" "${TARGET}" ONLY_IF_DIFFERENT)
