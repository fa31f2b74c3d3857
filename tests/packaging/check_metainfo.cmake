# The installed AppStream metainfo validates, on its own and against the staged tree, where its
# launchable desktop entry must be found. Offline: screenshot addresses are not fetched.
#   cmake -DSTAGE=... -DVALIDATOR=... -P check_metainfo.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${VALIDATOR}")
    message(FATAL_ERROR "appstreamcli is missing: run scripts/bootstrap")
endif()
set(metainfo ${STAGE}/usr/share/metainfo/org.example.bailsnap.metainfo.xml)
foreach(what "validate;${metainfo}" "validate-tree;${STAGE}")
    execute_process(COMMAND ${VALIDATOR} ${what} --no-net --pedantic --explain
        RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT rc EQUAL 0)
        list(JOIN what " " command)
        message(FATAL_ERROR "appstreamcli ${command}:\n${said}")
    endif()
endforeach()
