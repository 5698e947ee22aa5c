#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, running, testing and benchmarking need.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    # Qt's own texts in German and Russian: key names such as Strg and Entf.
    qt6-translations-l10n
    libsqlite3-dev sqlite3
    libcanberra-dev libcanberra0 libcanberra-pulse
    libx11-dev libxcb1-dev libxtst-dev libsm-dev libice-dev
    fonts-dejavu-core fontconfig
    xvfb openbox trayer xdotool wmctrl x11-utils x11-xkb-utils x11-xserver-utils imagemagick faketime
    icewm metacity xfwm4 xfconf dbus-daemon xterm tint2 xfce4-panel
    pulseaudio pulseaudio-utils
    locales at-spi2-core python3-pyatspi
    python3 python3-gi procps psmisc
    qt6-wayland weston
    desktop-file-utils appstream groff-base dpkg-dev file lintian
    # plinnet-recover: Debian's sqlite3 sources are fetched with apt-get and unpacked with
    # dpkg-source; SQLite's own build makes its amalgamation with tclsh.
    apt dpkg-dev xz-utils tcl
    syncthing  # the sync folder's end-to-end test runs two daemons on this machine
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo="sudo"
    else
        echo "error: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
        exit 1
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
