#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows the preview window as a person sees it: starts the program under a virtual X display on
# a sample folder that holds a clash, a name already in lower case and the program's own file,
# opens "Preview" from the menu bar by the keyboard, and saves a PNG of the preview window at
# normal size and at twice the scale, then one with "Changes only" checked.
#
#   tools/screenshot-preview.sh [output-folder]       (default: docs/screenshots)
#
# Writes preview.png, preview@2x.png and preview-changes-only.png. Builds the program first, as
# tools/screenshot.sh does. The settings the program saves on closing go to a throw-away folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=tools/screenshot-display.sh
. "$here/tools/screenshot-display.sh"
on_display 2200x1200x24 "$@"

# IMG_0001.JPG would become img_0001.jpg, which another file bears already; notes.txt is in
# lower case already; RENFOLD.EXE is the program's own name, which keeps its case.
make_sample
mkdir -p "$sample/Holiday" "$sample/RAW Files"
touch "$sample/IMG_0001.JPG" "$sample/img_0001.jpg" "$sample/IMG_0002.JPG" \
    "$sample/Beach Walk.jpg" "$sample/notes.txt" "$sample/RENFOLD.EXE"

window() {
    xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

shoot() { # scale suffix
    local scale=$1 suffix=$2 pid main preview
    (cd "$sample" && XDG_CONFIG_HOME="$scratch/config" QT_SCALE_FACTOR=$scale \
        exec "$program") &
    pid=$!
    main=$(window "    Namesmith")
    xdotool windowfocus --sync "$main"
    sleep 0.5

    # Alt puts the focus on the menu bar's first item, About; Preview is the next one.
    xdotool key alt
    sleep 0.3
    xdotool key Right Return
    preview=$(window "Preview of Set Case")
    xdotool windowmove "$preview" 0 0
    xdotool windowfocus --sync "$preview"
    sleep 0.5
    import -window "$preview" "$out/preview$suffix.png"

    if [ "$scale" = 1 ]; then
        xdotool key alt+c
        sleep 0.5
        import -window "$preview" "$out/preview-changes-only.png"
    fi

    # Escape closes the preview; then E&xit by its access key.
    xdotool key Escape
    sleep 0.3
    xdotool windowfocus --sync "$main"
    xdotool key alt+x
    wait "$pid"
}

shoot 1 ""
shoot 2 "@2x"
echo "Screenshots in $out"
