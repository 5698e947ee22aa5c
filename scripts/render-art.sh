#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's artwork from the SVG drawings in resources/svg/ into the PNGs that
# resources/resources.qrc compiles in. The PNGs are committed, so building never needs this;
# run it after changing a drawing. Needs rsvg-convert (Debian: librsvg2-bin).
#
# Small drawings are designed on their own pixel grid. At 1x they are rendered without
# antialiasing, so every pixel is either on or off exactly as drawn; the @2x renders keep
# antialiasing for smooth diagonals (their straight edges still fall on whole pixels).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
res="$here/../resources"
svg="$res/svg"
command -v rsvg-convert >/dev/null || { echo "error: rsvg-convert missing (apt-get install librsvg2-bin)" >&2; exit 1; }

# render SOURCE SIZE OUT [crisp] [SED-SCRIPT]
render() {
    local src=$1 size=$2 out=$3 crisp=${4:-} edit=${5:-}
    local script=$edit
    if [ "$crisp" = crisp ]; then
        script="${script:+$script; }s/<svg /<svg shape-rendering=\"crispEdges\" /"
    fi
    mkdir -p "$(dirname "$out")"
    sed -e "${script:-b}" "$src" | rsvg-convert --width "$size" --height "$size" --format png -o "$out"
}

# Button faces and the grip: 1x crisp, @2x smooth.
for face in close-idle close-hover hide-idle hide-hover menu-idle menu-hover; do
    render "$svg/$face.svg" 16 "$res/faces/$face.png" crisp
    render "$svg/$face.svg" 32 "$res/faces/$face@2x.png"
done
render "$svg/grip.svg" 6 "$res/faces/grip.png" crisp
render "$svg/grip.svg" 12 "$res/faces/grip@2x.png"

# The hand cursor; hot spot (5, 0) at 32 px and (10, 0) at 64 px.
render "$svg/hand.svg" 32 "$res/cursor/hand.png" crisp
render "$svg/hand.svg" 64 "$res/cursor/hand@2x.png"

# The application icon: the yellow note, from the drawing made for each size.
render "$svg/note-16.svg" 16 "$res/icons/plinnet-16.png" crisp
render "$svg/note-22.svg" 22 "$res/icons/plinnet-22.png" crisp
render "$svg/note-24.svg" 24 "$res/icons/plinnet-24.png" crisp
render "$svg/note-32.svg" 32 "$res/icons/plinnet-32.png" crisp
render "$svg/note-24.svg" 48 "$res/icons/plinnet-48.png"
for size in 64 128 256; do
    render "$svg/note-256.svg" "$size" "$res/icons/plinnet-$size.png"
done

# The tray icons: trayN is the note in the colours of palette entry N (the window colour for
# the paper, the text-area colour for the back of the fold), as 0x00BBGGRR like note/Palette.h.
back=(0xE0E0E0 0x8080FF 0x80C0FF 0x80FFFF 0x80FF80 0xFFFF80 0xFF8080 0xFF80FF)
text=(0xFFFFFF 0xC0C0FF 0xC0E0FF 0xC0FFFF 0xC0FFC0 0xFFFFC0 0xFFC0C0 0xFFC0FF)

# hex BGR PERCENT: the colour as #RRGGBB, each channel scaled to PERCENT.
hex() {
    local v=$(($1)) p=$2
    printf '#%02X%02X%02X' $(((v & 255) * p / 100)) $(((v >> 8 & 255) * p / 100)) $(((v >> 16 & 255) * p / 100))
}

for i in "${!back[@]}"; do
    edit="s/#FFFF80/$(hex "${back[i]}" 100)/g; s/#FFFFC0/$(hex "${text[i]}" 100)/g"
    edit="$edit; s/#73733A/$(hex "${back[i]}" 45)/g; s/#99994D/$(hex "${back[i]}" 60)/g"
    out="$res/tray/tray$i"
    render "$svg/note-16.svg" 16 "$out.png" crisp "$edit"
    render "$svg/note-32.svg" 32 "$out@2x.png" crisp "$edit"
    for size in 22 24 32; do
        render "$svg/note-$size.svg" "$size" "$out-$size.png" crisp "$edit"
        render "$svg/note-$size.svg" $((size * 2)) "$out-$size@2x.png" "" "$edit"
    done
done
echo "rendered into $res"
