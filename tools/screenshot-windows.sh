#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows Namesmith for Windows as a person sees it: starts namesmith.exe under Wine, on the
# windows platform, on a virtual X display, in a sample folder; opens the About window from
# the menu bar as a user would and saves a PNG of each window.
#
#   tools/screenshot-windows.sh [output-folder]       (default: docs/screenshots)
#
# Writes windows-main.png and windows-about.png. Needs the Windows build of
# tools/test-windows.sh (in build-windows/, or in $NAMESMITH_WINDOWS_BUILD when set). Wine runs
# in a prefix of its own, which also takes the options the program saves on closing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${NAMESMITH_WINDOWS_BUILD:-$here/build-windows}

if [ "${1:-}" != "--on-display" ]; then
    out=$(mkdir -p "${1:-$here/docs/screenshots}" && cd "${1:-$here/docs/screenshots}" && pwd)
    [ -f "$build/bin/namesmith.exe" ] || {
        echo "no $build/bin/namesmith.exe: run tools/test-windows.sh first" >&2
        exit 1
    }
    "$here/tools/install-deps.sh" screenshot
    cmake --build "$build" --target namesmith
    exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" \
        "$0" --on-display "$out"
fi

out=$2
export WINEPREFIX=$build/wineprefix-screenshots WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

# The same sample folder as the Linux pictures; Wine shows / as drive Z:.
sample="/tmp/Photos 2024"
mkdir "$sample" || { echo "$sample is in the way; remove it first" >&2; exit 1; }
trap 'rm -rf "$sample"; /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
mkdir -p "$sample/Holiday" "$sample/Family" "$sample/RAW Files"
touch "$sample/IMG_0001.JPG" "$sample/IMG_0002.JPG" "$sample/Beach Walk.jpg" \
    "$sample/Notes.TXT" "$sample/ReadMe.md"

# One window, by its exact caption; waits until it is mapped.
window() {
    xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

(cd "$sample" && exec "$wine" "$build/bin/namesmith.exe") &
pid=$!
main=$(window "    Namesmith")
# No window manager runs here: give the window the focus a window manager would give it.
xdotool windowfocus --sync "$main"
sleep 1

# The main window first: without a window manager nothing repaints what the About window
# covered for a moment when it opened.
import -window "$main" "$out/windows-main.png"
# "About" is the only item of the menu bar, at its left end.
xdotool mousemove --window "$main" 20 9 click 1
about=$(window "About Namesmith")
sleep 1
import -window "$about" "$out/windows-about.png"

# Leave as a user would: OK on the About window, then E&xit by its access key.
xdotool windowfocus --sync "$about"
xdotool key space
xdotool windowfocus --sync "$main"
xdotool key alt+x
wait "$pid"
echo "Screenshots in $out"
