# SPDX-License-Identifier: GPL-3.0-or-later
# plinnet-recover: reads back every record that survives anywhere in a damaged store, with SQLite's
# recovery extension. That extension needs the sqlite_dbpage table, which the system's SQLite is
# built without, so the helper compiles in an SQLite of its own: Debian's source package of the
# sqlite3 the system library comes from, fetched by the build (scripts/build-private-sqlite.sh)
# and kept in the build tree (remove build/private-sqlite to build it afresh). The note itself
# stays on the system library and runs the helper as a child process.

option(PLINNET_RECOVER_HELPER "Build plinnet-recover (fetches Debian's sqlite3 source package)" ON)
if(NOT PLINNET_RECOVER_HELPER)
    return()
endif()

enable_language(C)
execute_process(COMMAND dpkg-query -W -f=\${Version} libsqlite3-dev
                OUTPUT_VARIABLE plinnet_sqlite_version RESULT_VARIABLE plinnet_dpkg_status
                ERROR_QUIET)
if(NOT plinnet_dpkg_status EQUAL 0 OR plinnet_sqlite_version STREQUAL "")
    message(FATAL_ERROR "plinnet-recover is built from Debian's sqlite3 source package, the version "
                        "of libsqlite3-dev; it is not installed (or pass -DPLINNET_RECOVER_HELPER=OFF)")
endif()
set(PLINNET_SQLITE_SOURCE_VERSION ${plinnet_sqlite_version} CACHE STRING
    "Debian version of the sqlite3 source package plinnet-recover is built from")

set(plinnet_sqlite_work ${CMAKE_BINARY_DIR}/private-sqlite)
set(plinnet_sqlite_dir ${plinnet_sqlite_work}/sources)
set(plinnet_sqlite_sources
    ${plinnet_sqlite_dir}/sqlite3.c ${plinnet_sqlite_dir}/sqlite3recover.c
    ${plinnet_sqlite_dir}/dbdata.c)
add_custom_command(
    OUTPUT ${plinnet_sqlite_sources}
           ${plinnet_sqlite_dir}/sqlite3.h ${plinnet_sqlite_dir}/sqlite3ext.h
           ${plinnet_sqlite_dir}/sqlite3recover.h
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-private-sqlite.sh
            ${plinnet_sqlite_work} ${PLINNET_SQLITE_SOURCE_VERSION} ${plinnet_sqlite_dir}
    COMMENT "Building the SQLite amalgamation for plinnet-recover from Debian's sqlite3 sources"
    VERBATIM)

add_library(plinnet_private_sqlite STATIC ${plinnet_sqlite_sources})
# Someone else's header: its macros are not warned about where they are used.
target_include_directories(plinnet_private_sqlite SYSTEM PUBLIC ${plinnet_sqlite_dir})
# sqlite_dbpage for the recovery extension; one thread; no extensions loaded from files.
# SQLITE_CORE builds the extension's virtual table in, rather than as a loadable one.
target_compile_definitions(plinnet_private_sqlite
    PUBLIC SQLITE_ENABLE_DBPAGE_VTAB SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
    PRIVATE SQLITE_CORE SQLITE_DEFAULT_MEMSTATUS=0)
# Someone else's code: its warnings are not this project's. Without debug information the
# amalgamation compiles in about half the time.
target_compile_options(plinnet_private_sqlite PRIVATE -w -g0)
# The extension runs the damaged file's table definitions as SQL. Its statements go through the
# helper's own function instead of sqlite3_exec, which makes a definition alone and refuses any
# other statement hidden in it (store/plinnet_recover.cpp).
set_source_files_properties(${plinnet_sqlite_dir}/sqlite3recover.c PROPERTIES
    COMPILE_DEFINITIONS sqlite3_exec=plinnet_recovery_exec)

add_executable(plinnet-recover store/plinnet_recover.cpp)
# store/StoreFiles.h, plain C++ like the helper.
target_include_directories(plinnet-recover PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(plinnet-recover PRIVATE plinnet_private_sqlite m)
plinnet_warnings(plinnet-recover)
# No Qt in either: nothing for moc.
set_target_properties(plinnet_private_sqlite plinnet-recover PROPERTIES AUTOMOC OFF AUTOUIC OFF)
add_dependencies(plinnet plinnet-recover)
