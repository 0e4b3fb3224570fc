# Install rules: the programs in bin/, the settings and roster templates in share/tavrelo/, the
# client's menu entry and icon, the server's systemd unit and each package's documents.
set(TAVRELO_PACKAGE_MAINTAINER "Tavrelo developers <tavrelo@example.org>" CACHE STRING "Maintainer of the packages")
set(TAVRELO_PACKAGE_RELEASE 1) # the packaging's own revision of this version
set(TAVRELO_DEBIAN_VERSION "${PROJECT_VERSION}-${TAVRELO_PACKAGE_RELEASE}")
set(TAVRELO_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "systemd unit folder, below the install prefix")
set(tavrelo_templates "${CMAKE_INSTALL_DATADIR}/tavrelo")

install(TARGETS server server-headless start RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
if(TARGET client) # a Windows build without QtKeychain has none yet
    install(TARGETS client RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
endif()

install(FILES resources/server_setup.ini DESTINATION ${tavrelo_templates} COMPONENT server)
install(FILES resources/sys_setup.dgg resources/打开的模板文件.xls DESTINATION ${tavrelo_templates} COMPONENT client)
install(FILES packaging/tavrelo-client.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES resources/tavrelo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT client)

# The unit runs the headless program (it needs no window system) and names it as installed, so it
# is written when the prefix is known: /usr for a package, another for `cmake --install --prefix`.
# One file per destination, as several installs of one build may run at once.
install(CODE "
    set(TAVRELO_SERVER_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/server-headless\")
    set(TAVRELO_STATE_DIRECTORY \"${TAVRELO_STATE_DIRECTORY}\")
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
endforeach()
# The administrator's guide; the service's unit names it as its documentation.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrelo-server COMPONENT server)
