# Manual pages of the commands in bin/, made from their --help and --version with help2man.
# Each program runs as a copy in an installed layout below the build folder, so its help names
# the folders an installed program uses; that copy's prefix is then written as the package's.
find_program(TAVRELO_HELP2MAN help2man)
if(CMAKE_CROSSCOMPILING)
    return()
endif()
if(NOT TAVRELO_HELP2MAN)
    message(WARNING "help2man is missing (scripts/deps installs it): the commands get no manual pages")
    return()
endif()

set(manual "${PROJECT_BINARY_DIR}/manual")
set(pages)
foreach(entry "server|server-headless|the Tavrelo server: a school's staff roster and awards, without a window"
              "client|client|the Tavrelo desk: a school's staff roster and staff awards")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 component)
    list(GET entry 1 program)
    list(GET entry 2 description)
    set(page "${manual}/tavrelo-${component}.1.gz")
    add_custom_command(OUTPUT "${page}"
        COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${TAVRELO_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
                -DCOMMAND=tavrelo-${component} -DVERSION=${PROJECT_VERSION} "-DDESCRIPTION=${description}" -DSTAGE=${manual}/${component}
                -DPROGRAM_DIR=${TAVRELO_PROGRAM_DIR} -DPREFIX=${TAVRELO_PACKAGE_PREFIX} -DPAGE=${page}
                -P "${PROJECT_SOURCE_DIR}/cmake/TavreloManualPage.cmake"
        DEPENDS ${program} "${PROJECT_SOURCE_DIR}/cmake/TavreloManualPage.cmake"
        COMMENT "Manual page of tavrelo-${component}"
        VERBATIM)
    install(FILES "${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    list(APPEND pages "${page}")
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${pages})
