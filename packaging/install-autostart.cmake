# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` for each autostart entry (see plinnet_install_autostart): fills the
# installed prefix into PLINNET_AUTOSTART_TEMPLATE and installs it where the desktop session looks
# for it. scripts/uninstall.sh finds it again the same way, by installing into a scratch folder.

# A prefix in the user's own home is an install for that user alone: the entry goes to the user's
# autostart folder. Any other prefix is for every user of the machine.
set(plinnet_home "$ENV{HOME}")
cmake_path(NORMAL_PATH plinnet_home)
string(REGEX REPLACE "/+$" "" plinnet_home "${plinnet_home}")
set(plinnet_prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH plinnet_prefix)
string(REGEX REPLACE "/+$" "" plinnet_prefix "${plinnet_prefix}")
string(FIND "${plinnet_prefix}/" "${plinnet_home}/" plinnet_in_home)
if(IS_ABSOLUTE "${plinnet_home}" AND NOT plinnet_home STREQUAL "" AND plinnet_in_home EQUAL 0)
    set(plinnet_config "$ENV{XDG_CONFIG_HOME}")
    # The XDG rule: a relative XDG_CONFIG_HOME is ignored.
    if(NOT IS_ABSOLUTE "${plinnet_config}")
        set(plinnet_config "${plinnet_home}/.config")
    endif()
    set(plinnet_autostart "${plinnet_config}/autostart")
else()
    set(plinnet_autostart /etc/xdg/autostart)
endif()

set(PLINNET_PRIVATE_PATH "${CMAKE_INSTALL_PREFIX}/${PLINNET_INSTALL_PRIVATEDIR}")
configure_file("${PLINNET_AUTOSTART_TEMPLATE}" "${PLINNET_AUTOSTART_CONFIGURED}" @ONLY)
# file(INSTALL) puts it under DESTDIR when one is set, and lists it in the install manifest.
file(INSTALL DESTINATION "${plinnet_autostart}" TYPE FILE FILES "${PLINNET_AUTOSTART_CONFIGURED}")
