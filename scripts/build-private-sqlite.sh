#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the SQLite sources that plinnet-recover compiles in: the amalgamation, configured with
# SQLite's own build from Debian's source package of sqlite3, and the recovery extension beside it.
#
#   build-private-sqlite.sh WORK VERSION OUT
#
# WORK: a folder in the build tree that keeps what was fetched, so a rebuild fetches nothing;
# VERSION: the Debian version wanted (that of the system's libsqlite3-dev); OUT: where the sources
# to compile are put. The machine's apt setup is left as it is: the source lines are derived from
# its own Debian package lines into a private list in WORK, with private index and cache folders.
set -euo pipefail

work=$1
version=$2
out=$3
mkdir -p "$work"
work=$(cd "$work" && pwd)

fetch() {
    local apt=$work/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    local codename=""
    if [ -r /etc/os-release ]; then
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    fi
    local opts=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    # Root downloads as root anyway when the sandbox user cannot reach the build tree; saying so
    # spares a warning on every fetch.
    [ "$(id -u)" -eq 0 ] && opts+=(-o "APT::Sandbox::User=root")

    # The machine's own package lines for its release (other vendors' lines rarely carry sources).
    apt-get -o "Dir::State::Lists=$apt/lists" indextargets --no-release-info \
        --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Target-Of: deb' | sort -u |
        while read -r uri release component; do
            if [ -n "$codename" ]; then
                case $release in
                "$codename" | "$codename"-*) ;;
                *) continue ;;
                esac
            fi
            echo "deb-src $uri $release $component"
        done >"$apt/sources.list"
    if [ ! -s "$apt/sources.list" ]; then
        echo "error: no Debian package lines in the apt sources to fetch sqlite3's source from" >&2
        exit 1
    fi
    echo "-- Fetching Debian's source package of sqlite3 $version"
    apt-get "${opts[@]}" update
    rm -rf "$work/download.part"
    mkdir -p "$work/download.part"
    if ! (cd "$work/download.part" && apt-get "${opts[@]}" source --download-only "sqlite3=$version"); then
        echo "-- sqlite3 $version is no longer in the archive; taking the release's current one"
        (cd "$work/download.part" && apt-get "${opts[@]}" source --download-only sqlite3)
    fi
    rm -rf "$work/download"
    mv "$work/download.part" "$work/download"
}

extract() {
    local dsc
    dsc=$(ls "$work"/download/sqlite3_*.dsc)
    rm -rf "$work/src"
    dpkg-source --no-copy -x "$dsc" "$work/src" >/dev/null
    touch "$work/src/.extracted"
}

amalgamate() {
    rm -rf "$work/amalgamation"
    mkdir -p "$work/amalgamation"
    (cd "$work/amalgamation" && ../src/configure --disable-tcl >configure.log 2>&1 \
        && make sqlite3.c >make.log 2>&1) || {
        echo "error: building the SQLite amalgamation failed; see $work/amalgamation/*.log" >&2
        exit 1
    }
}

ls "$work"/download/sqlite3_*.dsc >/dev/null 2>&1 || fetch
[ -f "$work/src/.extracted" ] || extract
[ -f "$work/amalgamation/sqlite3.c" ] || amalgamate

mkdir -p "$out"
for f in "$work"/amalgamation/{sqlite3.c,sqlite3.h,sqlite3ext.h} \
    "$work"/src/ext/recover/{sqlite3recover.c,sqlite3recover.h,dbdata.c}; do
    cp "$f" "$out/"
done
