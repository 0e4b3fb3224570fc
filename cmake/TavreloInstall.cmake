# Install rules: the programs under their own names in lib/tavrelo/bin/ (the server and the start
# program find each other there by program file), the commands tavrelo-server and tavrelo-client
# in bin/, their manual pages, the settings and roster templates in share/tavrelo/, the client's
# menu entry and icon, the server's systemd unit and each package's documents.
set(TAVRELO_PACKAGE_MAINTAINER "Tavrelo developers <tavrelo@example.org>" CACHE STRING "Maintainer of the packages")
set(TAVRELO_PACKAGE_RELEASE 1) # the packaging's own revision of this version
set(TAVRELO_DEBIAN_VERSION "${PROJECT_VERSION}-${TAVRELO_PACKAGE_RELEASE}")
set(TAVRELO_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "systemd unit folder, below the install prefix")
set(TAVRELO_PACKAGE_PREFIX /usr) # where the Debian packages install
# The service's folder is its StateDirectory=, which systemd makes only below /var/lib.
if(NOT TAVRELO_STATE_DIRECTORY MATCHES "^/var/lib/([^/]+(/[^/]+)*)$")
    message(FATAL_ERROR "TAVRELO_STATE_DIRECTORY must be a folder below /var/lib, not ${TAVRELO_STATE_DIRECTORY}")
endif()
set(TAVRELO_STATE_DIRECTORY_NAME "${CMAKE_MATCH_1}")
set(tavrelo_templates "${CMAKE_INSTALL_DATADIR}/tavrelo")

# The service's program and the desk. The windowed server and the start program that keeps it
# running form the console component, which no Debian package ships: there systemd runs and
# restarts the headless server.
install(TARGETS server-headless RUNTIME DESTINATION ${TAVRELO_PROGRAM_DIR} COMPONENT server)
install(TARGETS client RUNTIME DESTINATION ${TAVRELO_PROGRAM_DIR} COMPONENT client)
install(TARGETS server start RUNTIME DESTINATION ${TAVRELO_PROGRAM_DIR} COMPONENT console)

# The commands: relative links, so that any prefix works. A program finds its folder through the
# link, by its own file.
file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/commands")
file(RELATIVE_PATH tavrelo_programs_from_bin "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_PREFIX}/${TAVRELO_PROGRAM_DIR}")
foreach(command server:server-headless client:client)
    string(REPLACE ":" ";" command "${command}")
    list(GET command 0 component)
    list(GET command 1 program)
    file(CREATE_LINK "${tavrelo_programs_from_bin}/${program}" "${PROJECT_BINARY_DIR}/commands/tavrelo-${component}" SYMBOLIC)
    install(FILES "${PROJECT_BINARY_DIR}/commands/tavrelo-${component}" DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT ${component})
endforeach()
include(cmake/TavreloManual.cmake)

install(FILES resources/server_setup.ini DESTINATION ${tavrelo_templates} COMPONENT server)
install(FILES resources/sys_setup.dgg resources/打开的模板文件.xls DESTINATION ${tavrelo_templates} COMPONENT client)
install(FILES packaging/tavrelo-client.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES resources/tavrelo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT client)

# The unit runs the headless program (it needs no window system) and names it as installed, so it
# is written when the prefix is known: /usr for a package, another for `cmake --install --prefix`.
# One file per destination, as several installs of one build may run at once.
install(CODE "
    set(TAVRELO_SERVER_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${TAVRELO_PROGRAM_DIR}/server-headless\")
    set(TAVRELO_STATE_DIRECTORY \"${TAVRELO_STATE_DIRECTORY}\")
    set(TAVRELO_STATE_DIRECTORY_NAME \"${TAVRELO_STATE_DIRECTORY_NAME}\")
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(unit \"${PROJECT_BINARY_DIR}/packaging/\${destination}/tavrelo-server.service\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/tavrelo-server.service.in\" \"\${unit}\" @ONLY)
    file(INSTALL \"\${unit}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${TAVRELO_SYSTEMD_UNIT_DIR}\")
" COMPONENT server)

# Every Debian package carries its copyright file and a changelog, compressed as policy asks.
string(TIMESTAMP TAVRELO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in "${PROJECT_BINARY_DIR}/packaging/changelog.Debian" @ONLY)
execute_process(COMMAND gzip -9nf "${PROJECT_BINARY_DIR}/packaging/changelog.Debian" COMMAND_ERROR_IS_FATAL ANY)
foreach(component server client)
    install(FILES packaging/copyright "${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz"
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrelo-${component} COMPONENT ${component})
    # What lintian is told to pass over, each with its reason.
    install(FILES packaging/lintian/tavrelo-${component} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
            COMPONENT ${component})
endforeach()
# The administrator's guide; the service's unit names it as its documentation.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrelo-server COMPONENT server)
