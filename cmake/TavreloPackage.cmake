# Debian packages tavrelo-server and tavrelo-client (scripts/package), versioned by project().
# tavrelo-server holds the headless server only: the service needs no window system. The windowed
# server and the start program (the console component) are in no package.

set(CPACK_GENERATOR DEB)
# cpack installs what is built (scripts/package builds first) instead of building every test anew.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME tavrelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAVRELO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${TAVRELO_PACKAGE_PREFIX})
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server client)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAVRELO_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Plugins are loaded at run time, so the computed dependencies miss them: the SQLite driver
# for the server, the platform plugins for the client's window.
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tavrelo-server)
# The server frees idle sockets' buffers through Qt's private QIODevice, so it needs the very Qt it
# was built with: the computed dependencies name it (qt6-base-abi, from Qt's symbols file) whenever
# the program uses a private symbol.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, libqt6sql6-sqlite")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "school staff roster and awards - server
Tavrelo keeps a school's staff roster and the performance awards of its
staff, semester by semester. This package holds the server, which owns the
database and serves every desk over TCP port 7777, runs as the systemd
service tavrelo-server without a window system, and keeps its database,
monthly log and daily copies in ${TAVRELO_STATE_DIRECTORY}. The command
tavrelo-server restores a daily copy and prints the certificate's fingerprint.")

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME tavrelo-client)
# QtKeychain opens libsecret at run time to reach the Secret Service that keeps the remembered password.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-wqy-microhei, qt6-qpa-plugins, libsecret-1-0")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "school staff roster and awards - client
Tavrelo keeps a school's staff roster and the performance awards of its
staff, semester by semester. This package holds the client, the window in
which staff record awards and the person who sets the system up keeps the
roster. Each user's settings live in ~/.config/tavrelo/.")

set(TAVRELO_SERVER_PROGRAM "${CPACK_PACKAGING_INSTALL_PREFIX}/${TAVRELO_PROGRAM_DIR}/server-headless")
set(TAVRELO_TEMPLATE_DIRECTORY "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/tavrelo")
foreach(script postinst postrm)
    configure_file(packaging/${script}.in "${PROJECT_BINARY_DIR}/packaging/${script}" @ONLY)
endforeach()
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${PROJECT_BINARY_DIR}/packaging/postinst" "${PROJECT_SOURCE_DIR}/packaging/prerm"
    "${PROJECT_BINARY_DIR}/packaging/postrm")

include(CPack)
