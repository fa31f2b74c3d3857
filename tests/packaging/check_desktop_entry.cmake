# The installed desktop entry passes desktop-file-validate with no error, warning or hint.
#   cmake -DSTAGE=... -DVALIDATOR=... -P check_desktop_entry.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${VALIDATOR}")
    message(FATAL_ERROR "desktop-file-validate is missing: run scripts/bootstrap")
endif()
set(entry ${STAGE}/usr/share/applications/org.example.bailsnap.desktop)
execute_process(COMMAND ${VALIDATOR} ${entry} RESULT_VARIABLE rc OUTPUT_VARIABLE said
    ERROR_VARIABLE said)
if(NOT rc EQUAL 0 OR NOT said STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${entry}:\n${said}")
endif()
