# The installed manual page renders with every groff warning enabled and not one raised.
#   cmake -DSTAGE=... -DGROFF=... -P check_manual.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${GROFF}")
    message(FATAL_ERROR "groff is missing: run scripts/bootstrap")
endif()
set(page ${STAGE}/usr/share/man/man6/bailsnap.6.gz)
execute_process(
    COMMAND gzip -dc ${page}
    COMMAND ${GROFF} -t -man -ww -z -Tutf8
    RESULTS_VARIABLE rcs ERROR_VARIABLE warnings)
if(NOT rcs STREQUAL "0;0" OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "The manual page ${page} does not render cleanly:\n${warnings}")
endif()
