# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end tests: each test file starts its own virtual desktop (Xvfb, openbox, trayer) and
# runs the built plinnet there. Run them with `ctest -L e2e`.

# Puts a window into the tray through the note's tray service and prints what the note would hear.
add_executable(plinnet_trayprobe tests/e2e/trayprobe.cpp)
target_link_libraries(plinnet_trayprobe PRIVATE plinnet_services)
plinnet_warnings(plinnet_trayprobe)

# A window with the note's desktop hints that hides and shows itself on SIGUSR1.
add_executable(plinnet_hintprobe tests/e2e/hintprobe.cpp)
target_link_libraries(plinnet_hintprobe PRIVATE plinnet_note)
plinnet_warnings(plinnet_hintprobe)

# Takes logind's name on a test's own bus and announces a shutdown when told.
add_executable(plinnet_login1probe tests/e2e/login1probe.cpp)
target_link_libraries(plinnet_login1probe PRIVATE Qt6::DBus)
plinnet_warnings(plinnet_login1probe)

# A small X session manager over libSM that sends the XSMP messages a test asks for.
enable_language(C)
add_executable(plinnet_smprobe tests/e2e/smprobe.c)
target_link_libraries(plinnet_smprobe PRIVATE PkgConfig::XSMP)

set(PLINNET_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})

# Debian's own Python, for the tests that import Debian's Python packages (python3-gi): the
# python3 first on PATH may be another one.
set(PLINNET_DEBIAN_PYTHON /usr/bin/python3)

# plinnet_add_e2e_test(test_x.py [PYTHON interpreter]): runs `python3 test_x.py <plinnet>`.
# Serial: each test waits on real start-ups and a window manager, which a parallel run starves
# on a two-core machine.
function(plinnet_add_e2e_test file)
    cmake_parse_arguments(arg "" "PYTHON" "" ${ARGN})
    if(NOT arg_PYTHON)
        set(arg_PYTHON python3)
    endif()
    get_filename_component(name ${file} NAME_WE)
    add_test(NAME e2e_${name}
             COMMAND ${arg_PYTHON} ${PLINNET_E2E_DIR}/${file} $<TARGET_FILE:plinnet>)
    set(env "PLINNET_TRAYPROBE=$<TARGET_FILE:plinnet_trayprobe>"
            "PLINNET_HINTPROBE=$<TARGET_FILE:plinnet_hintprobe>"
            "PLINNET_LOGIN1PROBE=$<TARGET_FILE:plinnet_login1probe>"
            "PLINNET_SMPROBE=$<TARGET_FILE:plinnet_smprobe>")
    set_tests_properties(e2e_${name} PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL TRUE
        ENVIRONMENT "${env}")
endfunction()

plinnet_add_e2e_test(test_startup.py)
plinnet_add_e2e_test(test_command_line.py)
plinnet_add_e2e_test(test_wayland.py)
plinnet_add_e2e_test(test_damaged_store.py)
plinnet_add_e2e_test(test_tray.py)
plinnet_add_e2e_test(test_run_note.py)
plinnet_add_e2e_test(test_savednotes.py)
plinnet_add_e2e_test(test_sync_folder.py)
plinnet_add_e2e_test(test_chrome.py)
plinnet_add_e2e_test(test_wm_matrix.py)
# A desktop after another for each window manager and panel: it takes the longest of all.
set_tests_properties(e2e_test_wm_matrix PROPERTIES TIMEOUT 600)
plinnet_add_e2e_test(test_keys.py)
plinnet_add_e2e_test(test_drafts.py)
plinnet_add_e2e_test(test_store_durability.py)
plinnet_add_e2e_test(test_hide_to_tray.py)
plinnet_add_e2e_test(test_open_notes.py)
plinnet_add_e2e_test(test_sni_tray.py PYTHON ${PLINNET_DEBIAN_PYTHON})
plinnet_add_e2e_test(test_tray_sounds.py)
plinnet_add_e2e_test(test_languages_access.py)
plinnet_add_e2e_test(test_hidpi.py)
plinnet_add_e2e_test(test_login.py)
plinnet_add_e2e_test(test_sync_syncthing.py)
