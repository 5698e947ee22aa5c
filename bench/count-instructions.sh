#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the instructions <build>/plinnet (or the floor) executes from its exec to its first
# paint, counted by valgrind. Usage:
#   bench/count-instructions.sh BUILD_DIR [--note | --floor] [--store none|empty|N] [--runs K]
#       [--full-desktop] [--keep DIR] [--top N]
#   bench/count-instructions.sh --compare NOTE_DUMP FLOOR_DUMP [N]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --compare ]; then
    exec python3 "$here/count.py" "$@"
fi
build=${1:?usage: bench/count-instructions.sh BUILD_DIR [--note | --floor] [options]}
shift
cmake --build "$build" --target plinnet plinnet_floor -j"${JOBS:-2}" >/dev/null
exec python3 "$here/count.py" "$build" "$@"
