#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removes what `make install` put under a prefix: usage scripts/uninstall.sh BUILD PREFIX, with
# DESTDIR taken from the environment as when installing.
# The list of files comes from installing the same build once more into a scratch folder, so it
# is right whatever was installed or packaged from the build folder since. Files of other
# programs in the same folders stay; only Plinnet's private folder is removed as a whole. The
# autostart entry lies outside the prefix (/etc/xdg/autostart, or ~/.config/autostart for a prefix
# in the home, as packaging/install-autostart.cmake decides): run this with the HOME and
# XDG_CONFIG_HOME of the install.
set -euo pipefail

build=${1:?usage: $0 BUILD PREFIX}
prefix=${2:?usage: $0 BUILD PREFIX}
case $prefix in
    /*) ;;
    *) echo "error: PREFIX must be an absolute path, not '$prefix'" >&2; exit 1 ;;
esac
[ -f "$build/cmake_install.cmake" ] || { echo "error: $build is not a configured build folder" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# cmake writes its list of installed files into the build folder; keep the one of the real install.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/manifest"
DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" >/dev/null
if [ -f "$scratch/manifest" ]; then mv "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi

target=${DESTDIR:-}
removed=0
while IFS= read -r -d '' file; do
    installed=${file#"$scratch/root"}
    path="$target$installed"
    [ -e "$path" ] || [ -L "$path" ] || continue
    case $installed in
        "$prefix"/*) ;;
        *)
            # Outside the prefix stands only the autostart entry, in a folder that other installs
            # (the package, another prefix) put theirs in under the same name: it goes only when
            # it starts this prefix's program.
            if [ "$(grep -m1 '^Exec=' "$file")" != "$(grep -m1 '^Exec=' "$path" 2>/dev/null)" ]; then
                echo "Kept $path: it belongs to another install of Plinnet." >&2
                continue
            fi
            echo "Removed $path"
            ;;
    esac
    rm -f -- "$path"
    removed=$((removed + 1))
done < <(find "$scratch/root" \( -type f -o -type l \) -print0)

# The private folder is ours alone; the shared ones (bin, share/...) stay even when empty.
private=$(sed -n 's/^PLINNET_INSTALL_PRIVATEDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$private" ] && [ -d "$target$prefix/$private" ] && rmdir --ignore-fail-on-non-empty -- "$target$prefix/$private"
echo "Removed $removed files of Plinnet from $target$prefix."
