# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging: `cmake --install` (or `make install PREFIX=... DESTDIR=...`) and
# `make package` (a Debian package through CPack). Included last from the top-level
# CMakeLists.txt, once every program target exists.
#
# Layout under the prefix:
#   bin/plinnet                       -> ../lib/plinnet/plinnet (relative symbolic link)
#   lib/plinnet/                      the note, its private helper programs and its sounds: the
#                                     note finds them beside itself, as in the build tree
#   share/applications/               the launcher
#   share/icons/hicolor/*/apps/       the application icon, scalable and in pixel sizes
#   share/metainfo/                   the AppStream description
#   share/man/man1/plinnet.1.gz       the manual page
#   share/bash-completion/completions/plinnet   the options, completed in bash
# and, outside the prefix, where desktops look for programs that start with the session:
#   /etc/xdg/autostart/               for a prefix outside the home (/usr, /usr/local, /opt/...)
#   $XDG_CONFIG_HOME/autostart/       for a prefix in the home (~/.config/autostart by default)

include(GNUInstallDirs)
# Folders the install creates are readable by everyone, whatever the installing user's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(PLINNET_APP_ID org.ventrask.Plinnet)
set(PLINNET_INSTALL_PRIVATEDIR "lib/plinnet" CACHE STRING
    "Folder, relative to the prefix, that holds the note, its helpers and its sounds")
set(PLINNET_HOMEPAGE "https://ventrask.example/plinnet" CACHE STRING
    "Web address given in the AppStream description; its screenshot is <address>/screenshot.png")
set(PLINNET_RELEASE_DATE "2026-12-16" CACHE STRING "Date of this version's release, YYYY-MM-DD")

# Programs that live in the private folder. The note starts `plinnet`, `plinnet-sound` and
# `plinnet-recover` from its own folder, so they must stay together; another private program is
# one more name here.
set(PLINNET_PRIVATE_PROGRAMS plinnet plinnet-sound plinnet-login)
if(TARGET plinnet-recover)
    list(APPEND PLINNET_PRIVATE_PROGRAMS plinnet-recover)
endif()
install(TARGETS ${PLINNET_PRIVATE_PROGRAMS} RUNTIME DESTINATION ${PLINNET_INSTALL_PRIVATEDIR})
install(FILES resources/OPEN.WAV resources/CLOSE.WAV DESTINATION ${PLINNET_INSTALL_PRIVATEDIR})

# The command on the PATH is a relative link, so it stays right under DESTDIR, in an unpacked
# package and wherever the prefix is moved. Qt resolves it, so the note's own folder is the
# private one.
file(RELATIVE_PATH plinnet_link_target ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${PLINNET_INSTALL_PRIVATEDIR}/plinnet)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/bin)
file(CREATE_LINK ${plinnet_link_target} ${CMAKE_BINARY_DIR}/packaging/bin/plinnet SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/bin/plinnet DESTINATION ${CMAKE_INSTALL_BINDIR})

# Desktop integration.
set(PLINNET_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/${PLINNET_APP_ID}.desktop)
install(FILES ${PLINNET_LAUNCHER} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PLINNET_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${PLINNET_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLINNET_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/svg/note-256.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PLINNET_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES resources/icons/plinnet-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PLINNET_APP_ID}.png)
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/plinnet.1.in ${CMAKE_BINARY_DIR}/packaging/plinnet.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/plinnet.1.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/packaging/plinnet.1
            > ${CMAKE_BINARY_DIR}/packaging/plinnet.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/plinnet.1
    VERBATIM)
add_custom_target(plinnet_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/plinnet.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/plinnet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/plinnet
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# plinnet_install_autostart(TEMPLATE): installs the .desktop TEMPLATE (TEMPLATE without its .in)
# as an XDG autostart entry, with @PLINNET_PRIVATE_PATH@ in it set to the private folder under the
# prefix installed to. Both are known only when installing, so that `--prefix` and the package
# both put it right. Desktops read autostart entries from $XDG_CONFIG_DIRS (/etc/xdg) and
# $XDG_CONFIG_HOME (~/.config) only, never from under a prefix, so the entry goes to
# $XDG_CONFIG_HOME/autostart for a prefix in the home and to /etc/xdg/autostart for any other
# (inside DESTDIR either way); packaging/install-autostart.cmake decides.
# The copy made here with the configured prefix is the one the tests check.
set(PLINNET_AUTOSTART_FILES)
function(plinnet_install_autostart template)
    get_filename_component(template ${template} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    get_filename_component(name ${template} NAME_WLE)
    set(PLINNET_PRIVATE_PATH "${CMAKE_INSTALL_PREFIX}/${PLINNET_INSTALL_PRIVATEDIR}")
    configure_file(${template} ${CMAKE_BINARY_DIR}/packaging/${name} @ONLY)
    set(PLINNET_AUTOSTART_FILES ${PLINNET_AUTOSTART_FILES} ${CMAKE_BINARY_DIR}/packaging/${name}
        PARENT_SCOPE)
    install(CODE "
        set(PLINNET_AUTOSTART_TEMPLATE \"${template}\")
        set(PLINNET_AUTOSTART_CONFIGURED \"${CMAKE_BINARY_DIR}/packaging/installed/${name}\")
        set(PLINNET_INSTALL_PRIVATEDIR \"${PLINNET_INSTALL_PRIVATEDIR}\")")
    install(SCRIPT ${CMAKE_SOURCE_DIR}/packaging/install-autostart.cmake)
endfunction()
# Autostart entries, one line each.
# Back after login: the companion that opens the notes of the last session again.
plinnet_install_autostart(packaging/autostart/plinnet-login.desktop.in)

# Every .desktop file must pass the desktop's own checker, and the AppStream description its
# validator (without the network, which CI does not have).
add_test(NAME desktop_files_valid
         COMMAND desktop-file-validate ${PLINNET_LAUNCHER} ${PLINNET_AUTOSTART_FILES})
add_test(NAME metainfo_valid
         COMMAND appstreamcli validate --no-net
                 ${CMAKE_BINARY_DIR}/packaging/${PLINNET_APP_ID}.metainfo.xml)
add_test(NAME manpage_valid
         COMMAND groff -man -Tutf8 -ww -z ${CMAKE_BINARY_DIR}/packaging/plinnet.1)
# The completion offers the options, and files after --import.
add_test(NAME bash_completion
         COMMAND bash -c [=[
             source "$1" || exit 1
             complete -p plinnet >/dev/null || exit 1
             COMP_WORDS=(plinnet --ex); COMP_CWORD=1; _plinnet
             [[ ${COMPREPLY[*]} == --export ]] || { echo "--ex gave: ${COMPREPLY[*]}"; exit 1; }
             cd "$(dirname "$1")"
             COMP_WORDS=(plinnet --import a.txt plin); COMP_CWORD=3; _plinnet
             [[ ${COMPREPLY[*]} == plinnet ]] || { echo "files gave: ${COMPREPLY[*]}"; exit 1; }]=]
                 sh ${CMAKE_CURRENT_LIST_DIR}/completion/plinnet)
set_tests_properties(desktop_files_valid metainfo_valid manpage_valid bash_completion
                     PROPERTIES LABELS unit)
# The man page check fails on any warning, which groff reports on stderr only.
set_tests_properties(manpage_valid PROPERTIES FAIL_REGULAR_EXPRESSION "warning|error")
# Every source, script and build file carries the licence line (scripts/check-spdx.py --fix adds
# it where missing); the second test checks the checker on a small tree of its own.
add_test(NAME spdx_headers
         COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/check-spdx.py ${CMAKE_SOURCE_DIR})
add_test(NAME spdx_checker COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/unit/check_spdx.py)
set_tests_properties(spdx_headers spdx_checker PROPERTIES LABELS unit)
# Where an install puts its files under each kind of prefix, the autostart entry above all, and
# that the uninstall takes them all again.
add_test(NAME install_places
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/unit/check_install.py ${CMAKE_BINARY_DIR})
set_tests_properties(install_places PROPERTIES LABELS unit)

# The Debian package: `make package`, or `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plinnet)
set(CPACK_PACKAGE_VENDOR Ventrask)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ventrask <plinnet@ventrask.example>" CACHE STRING
    "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small sticky notes that stay above other windows")
# Debian shows the long description as written: lines within 80 columns, so broken here.
set(CPACK_PACKAGE_DESCRIPTION [=[
Plinnet puts small coloured notes on the screen, each its own frameless
window above the windows you work in. Closed notes that hold text are kept
and come back from any note's Saved Notes menu; a note can hide to the
system tray.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision of this version's package: its changelog is then changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PLINNET_HOMEPAGE})
# The libraries come from the binaries; Qt's platform plugins are loaded at run time, so
# dpkg-shlibdeps cannot see them: X11 (xcb) and Wayland are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
# Qt's own translations name the keys in the user's language (Strg+Z in German); without them
# the keys keep their English names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra-pulse, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
# The copyright, the Debian changelog and the conffiles list (see packaging/deb-extras.cmake).
set(CPACK_PLINNET_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_PLINNET_CONFFILES ${CMAKE_BINARY_DIR}/packaging/deb/conffiles)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-extras.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CPACK_PLINNET_CONFFILES})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# The install under a prefix and DESTDIR, and the package unpacked and started.
plinnet_add_e2e_test(test_package.py)
