#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts one note: usage scripts/run-note.sh path/to/plinnet
# On a desktop the note simply starts there. Without a display (a server, a container) it starts
# on a virtual X display with a window manager and a tray, saves a screenshot beside the program
# and runs until the note ends or Ctrl+C.
set -euo pipefail

note=${1:?usage: $0 path/to/plinnet}
[ -x "$note" ] || { echo "error: $note is not built (run make build)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$note"
fi
if [ -n "${DISPLAY:-}" ] && command -v xprop >/dev/null && timeout 5 xprop -root >/dev/null 2>&1
then
    exec "$note"
fi
[ -n "${DISPLAY:-}" ] && echo "DISPLAY=$DISPLAY does not answer; using a virtual display."
unset DISPLAY
export PYTHONPATH="$here/../tools${PYTHONPATH:+:$PYTHONPATH}"
exec python3 -m plinnet_desktop.run_note "$note" \
    --screenshot "$(dirname "$note")/note-screenshot.png"
