# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack between staging the install and building the Debian package: the files only a
# Debian package carries (the copyright, the Debian changelog and lintian's overrides, which
# `make install` has no use for) and the list of conffiles, made from what the install put
# under /etc so that an entry added later is covered too. dpkg then keeps a user's edits to
# those files on upgrade and removes them on purge.

set(staging "${CPACK_TEMPORARY_DIRECTORY}")
set(doc "${staging}/usr/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_PLINNET_DEBIAN_DIR}/copyright" "${doc}/copyright")
execute_process(
    COMMAND gzip -9 -n -c "${CPACK_PLINNET_DEBIAN_DIR}/changelog"
    OUTPUT_FILE "${doc}/changelog.Debian.gz"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress the Debian changelog: ${status}")
endif()
set(overrides "${staging}/usr/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_PLINNET_DEBIAN_DIR}/lintian-overrides" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${doc}/copyright" "${doc}/changelog.Debian.gz" "${overrides}/${CPACK_PACKAGE_NAME}"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(GLOB_RECURSE etc_files LIST_DIRECTORIES false RELATIVE "${staging}" "${staging}/etc/*")
list(SORT etc_files)
list(TRANSFORM etc_files PREPEND "/")
list(JOIN etc_files "\n" conffiles)
if(NOT conffiles STREQUAL "")
    string(APPEND conffiles "\n")
endif()
file(WRITE "${CPACK_PLINNET_CONFFILES}" "${conffiles}")
