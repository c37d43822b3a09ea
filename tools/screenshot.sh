#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows Namesmith as a person sees it: starts the program under a virtual X display on a
# sample folder, opens the About window from the menu bar as a user would, and saves a PNG of
# each window, at normal size, at twice the scale and with fonts at 120 dots per inch; then it
# enlarges the main window as a user would drag its corner, moves the focus to the folder list
# with Tab, and saves that too.
#
#   tools/screenshot.sh [output-folder]       (default: docs/screenshots)
#
# Writes main.png, about.png, main-enlarged.png, the same at twice the scale (@2x) and at
# 120 dpi (-120dpi). Builds
# the program first, as tools/run.sh does (in build/, or in $BUILD_DIR when set). The settings
# the program saves on closing go to a throw-away folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# shellcheck source=tools/screenshot-display.sh
. "$here/tools/screenshot-display.sh"
on_display 1600x1000x24 "$@"

# A folder like one a user would open: a few files and subfolders in mixed case. It lies
# right under /tmp, so that the folder list shows its whole path and no random scratch name.
make_sample
# Capitals with marks above (Ä, Ö, Ü) show that no row touches the one above it.
mkdir -p "$sample/Öland" "$sample/Family" "$sample/RAW Files"
touch "$sample/IMG_0001.JPG" "$sample/IMG_0002.JPG" "$sample/Beach Walk.jpg" \
    "$sample/Notes.TXT" "$sample/ReadMe.md" "$sample/Über Äpfel.JPG" \
    "$sample/Sunset over the harbour, the whole family on the pier.JPG"

# One window, by its exact caption; waits until it is mapped, for 30 s at most (a program that
# failed to start never maps it).
window() {
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$id" ] || { echo "no window \"$1\" appeared" >&2; return 1; }
    echo "$id"
}

shoot() { # scale suffix [font-dpi]
    local scale=$1 suffix=$2 dpi=${3:-} pid main about
    (cd "$sample" && XDG_CONFIG_HOME="$scratch/config" QT_SCALE_FACTOR=$scale \
        exec env ${dpi:+QT_FONT_DPI=$dpi} "$program") &
    pid=$!
    main=$(window "    Namesmith")
    # No window manager runs here: give the window the focus a window manager would give it.
    xdotool windowfocus --sync "$main"
    sleep 0.5
    # As it opens, before any key: the focus mark is on "Set Case".
    import -window "$main" "$out/main$suffix.png"

    # "About" is the only item of the menu bar, at its left end.
    xdotool mousemove --window "$main" $((20 * scale)) $((9 * scale)) click 1
    about=$(window "About Namesmith")
    # Side by side, so neither hides part of the other in the pictures.
    xdotool windowmove "$about" $((320 * scale)) 0
    sleep 0.5
    import -window "$about" "$out/about$suffix.png"

    # OK (which has the focus) closes the About window; then the main window, enlarged.
    xdotool windowfocus --sync "$about"
    xdotool key space
    xdotool windowsize --sync "$main" $((480 * scale)) $((330 * scale))
    xdotool windowfocus --sync "$main"
    # The focus goes from "Set Case" to the folder list, whose mark then shows.
    xdotool key Tab
    sleep 0.5
    import -window "$main" "$out/main-enlarged$suffix.png"

    # Leave as a user would: E&xit by its access key.
    xdotool key alt+x
    wait "$pid"
}

shoot 1 ""
shoot 2 "@2x"
shoot 1 "-120dpi" 120
echo "Screenshots in $out"
