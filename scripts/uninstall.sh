#!/usr/bin/env bash
# Removes what `make install` put under a prefix: usage scripts/uninstall.sh BUILD PREFIX, with
# DESTDIR taken from the environment as when installing.
# The list of files comes from installing the same build once more into a scratch folder, so it
# is right whatever was installed or packaged from the build folder since. Files of other
# programs in the same folders stay; only Plinnet's private folder is removed as a whole.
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
    path="$target${file#"$scratch/root"}"
    if [ -e "$path" ] || [ -L "$path" ]; then
        rm -f -- "$path"
        removed=$((removed + 1))
    fi
done < <(find "$scratch/root" \( -type f -o -type l \) -print0)

# The private folder is ours alone; the shared ones (bin, share/...) stay even when empty.
private=$(sed -n 's/^PLINNET_INSTALL_PRIVATEDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$private" ] && [ -d "$target$prefix/$private" ] && rmdir --ignore-fail-on-non-empty -- "$target$prefix/$private"
echo "Removed $removed files of Plinnet from $target$prefix."
