#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's picture of a note from the built program on a virtual display:
# usage scripts/take-screenshot.sh [path/to/plinnet] [out.png] (defaults: build/plinnet and
# docs/screenshot.png). The picture is committed; take it again when the note's looks change.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
note=${1:-$here/../build/plinnet}
out=${2:-$here/../docs/screenshot.png}
[ -x "$note" ] || { echo "error: $note is not built (run make build)" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
export PYTHONPATH="$here/../tools${PYTHONPATH:+:$PYTHONPATH}"
exec python3 -m plinnet_desktop.screenshot "$note" "$out"
