#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures <build>/plinnet against the floor program on a virtual display of its own and prints
# one markdown table. Usage: bench/run.sh [BUILD_DIR] [bench.py options]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true

# Configure again so that a build directory made before bench/ existed picks it up.
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target plinnet plinnet_floor plinnet_resizefloor mapwatch gripwatch keywatch \
    listops traywatch plinnet_trayfloor typewatch plinnet_forkfloor setwatch -j"${JOBS:-2}" >/dev/null

exec python3 "$here/bench.py" --build "$build" "$@"
