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
# Sections help2man adds to the help: both pages show the help's lines as printed; the server's
# adds what an administrator looks up (the service, the initialization password, restoring, exit
# statuses, files), with the paths the package uses.
set(sections_server "${manual}/tavrelo-server.h2m")
configure_file(packaging/tavrelo-server.h2m.in "${sections_server}" @ONLY)
set(sections_client "${PROJECT_SOURCE_DIR}/packaging/tavrelo-client.h2m")
foreach(entry "server|server-headless|the Tavrelo server: a school's staff roster and awards, without a window"
              "client|client|the Tavrelo desk: a school's staff roster and staff awards")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 component)
    list(GET entry 1 program)
    list(GET entry 2 description)
    set(page "${manual}/tavrelo-${component}.1.gz")
    set(sections "${sections_${component}}")
    add_custom_command(OUTPUT "${page}"
        COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${TAVRELO_HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}>
                -DCOMMAND=tavrelo-${component} -DVERSION=${PROJECT_VERSION} "-DDESCRIPTION=${description}" -DSTAGE=${manual}/${component}
                -DPROGRAM_DIR=${TAVRELO_PROGRAM_DIR} -DPREFIX=${TAVRELO_PACKAGE_PREFIX} -DPAGE=${page}
                -DSECTIONS=${sections}
                -P "${PROJECT_SOURCE_DIR}/cmake/TavreloManualPage.cmake"
        DEPENDS ${program} "${PROJECT_SOURCE_DIR}/cmake/TavreloManualPage.cmake" ${sections}
        COMMENT "Manual page of tavrelo-${component}"
        VERBATIM)
    install(FILES "${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    list(APPEND pages "${page}")
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${pages})
