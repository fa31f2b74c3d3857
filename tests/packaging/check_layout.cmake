# The staged install holds exactly the game's files, each icon of the size its folder names, and
# an executable that can be run.
#   cmake -DSTAGE=... -DBINDIR=... -P check_layout.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

files_under(${STAGE} installed)
expect_same_files("The install does not lay out the game's files." "${installed}"
    "${expected_files}")

# A PNG's width and height are the two big-endian words after its 8-byte signature and the
# IHDR chunk's length and type: 16, 32 and 48 are 0x10, 0x20 and 0x30.
foreach(size_and_word 16:00000010 32:00000020 48:00000030)
    string(REPLACE ":" ";" size_and_word ${size_and_word})
    list(GET size_and_word 0 size)
    list(GET size_and_word 1 word)
    set(icon ${STAGE}/usr/share/icons/hicolor/${size}x${size}/apps/org.example.bailsnap.png)
    file(READ ${icon} signature LIMIT 8 HEX)
    file(READ ${icon} dimensions OFFSET 16 LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${word}${word}")
        message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG (header ${signature} ${dimensions})")
    endif()
endforeach()

file(READ ${STAGE}/usr/share/man/man6/bailsnap.6.gz magic LIMIT 2 HEX)
if(NOT magic STREQUAL "1f8b")
    message(FATAL_ERROR "The manual page is not gzip-compressed")
endif()

execute_process(COMMAND test -x ${STAGE}/usr/${BINDIR}/bailsnap RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "usr/${BINDIR}/bailsnap is not executable")
endif()
