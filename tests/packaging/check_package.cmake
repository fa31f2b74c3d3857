# Builds the Debian package from this build and checks it: the same files as the staged install,
# owned by root with the usual modes, and control fields that declare the Qt libraries the game
# needs at run time, and nothing but libraries.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DOUT=... -DBINDIR=... -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/expected_files.cmake)

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(GLOB debs ${OUT}/bailsnap_*.deb)
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack did not make one bailsnap_*.deb:\n${said}")
endif()

execute_process(COMMAND dpkg-deb -x ${debs} ${OUT}/root COMMAND_ERROR_IS_FATAL ANY)
files_under(${OUT}/root packaged)
files_under(${STAGE} installed)
expect_same_files("The package's files differ from the install's." "${packaged}" "${installed}")

execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
foreach(line IN LISTS listing)
    if(line MATCHES "^(.)([^ ]+) +([^ ]+) .* \\./(.*)$")
        set(kind ${CMAKE_MATCH_1})
        set(mode ${CMAKE_MATCH_2})
        set(owner ${CMAKE_MATCH_3})
        set(path ${CMAKE_MATCH_4})
        if(kind STREQUAL "d" OR path STREQUAL "usr/${BINDIR}/bailsnap")
            set(want rwxr-xr-x)
        else()
            set(want rw-r--r--)
        endif()
        if(NOT owner STREQUAL "root/root" OR NOT mode STREQUAL want)
            message(FATAL_ERROR "Packaged with the wrong owner or mode (want ${want}):\n${line}")
        endif()
    else()
        message(FATAL_ERROR "Cannot read this line of dpkg-deb -c:\n${line}")
    endif()
endforeach()

foreach(field Package Section Version Depends)
    execute_process(COMMAND dpkg-deb -f ${debs} ${field} OUTPUT_VARIABLE value
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${field} "${value}")
endforeach()
if(NOT Package STREQUAL "bailsnap" OR NOT Section STREQUAL "games")
    message(FATAL_ERROR "Package '${Package}' in section '${Section}', want bailsnap in games")
endif()
string(REGEX REPLACE " *\\([^)]*\\)" "" depended "${Depends}")
string(REPLACE ", " ";" depended "${depended}")
# The changelog's latest entry must name the version being packaged.
execute_process(
    COMMAND gzip -dc ${OUT}/root/usr/share/doc/bailsnap/changelog.Debian.gz
    COMMAND dpkg-parsechangelog -l - -S Version
    OUTPUT_VARIABLE logged OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT logged STREQUAL Version)
    message(FATAL_ERROR "The package is version ${Version}, its changelog's latest is ${logged}")
endif()

foreach(library libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6)
    if(NOT library IN_LIST depended)
        message(FATAL_ERROR "The package does not depend on ${library}: Depends: ${Depends}")
    endif()
endforeach()
# Nothing but the libraries the game links, each from a least version, as dpkg-shlibdeps finds
# them: a pin to one build of Qt (`qt6-base-abi (= 6.4.2)`, which Qt's private API brings) would
# keep the package from installing beside any other.
string(REPLACE ", " ";" relations "${Depends}")
foreach(relation IN LISTS relations)
    if(NOT relation MATCHES "^lib[^ ]+( \\(>= [^)]+\\))?$")
        message(FATAL_ERROR "The package depends on '${relation}', not on a library from a least "
                            "version: Depends: ${Depends}")
    endif()
endforeach()
