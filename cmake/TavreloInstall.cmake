# Install rules: the programs in bin/, the settings and roster templates in share/tavrelo/, the
# client's menu entry and icon, the server's systemd unit and each package's documents.
set(TAVRELO_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "systemd unit folder, below the install prefix")
set(tavrelo_templates "${CMAKE_INSTALL_DATADIR}/tavrelo")

install(TARGETS server start RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(TARGETS client RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)

install(FILES resources/server_setup.ini DESTINATION ${tavrelo_templates} COMPONENT server)
install(FILES resources/sys_setup.dgg resources/打开的模板文件.xls DESTINATION ${tavrelo_templates} COMPONENT client)
install(FILES packaging/tavrelo-client.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES resources/tavrelo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT client)

# The unit names the installed server program, so it is written when the prefix is known: /usr
# for a package, another for `cmake --install --prefix`. One file per destination, as several
# installs of one build may run at once.
install(CODE "
    set(TAVRELO_SERVER_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/server\")
    set(TAVRELO_STATE_DIRECTORY \"${TAVRELO_STATE_DIRECTORY}\")
    string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(unit \"${PROJECT_BINARY_DIR}/packaging/\${destination}/tavrelo-server.service\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/tavrelo-server.service.in\" \"\${unit}\" @ONLY)
    file(INSTALL \"\${unit}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${TAVRELO_SYSTEMD_UNIT_DIR}\")
" COMPONENT server)

foreach(component server client)
    install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrelo-${component}
            COMPONENT ${component})
endforeach()
