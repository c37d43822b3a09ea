#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need, builds the program and starts it.
#
#   tools/run.sh            on a demonstration folder of its own, made afresh each time
#                           under the build folder (build/demo-card)
#   tools/run.sh FOLDER     on FOLDER
#
# Without FOLDER the program never opens the directory the script is called from: from the
# repository that is the source tree, one press of "Set Case" away from renaming its files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
"$here/tools/install-deps.sh" run
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNAMESMITH_BUILD_TESTS=OFF -DNAMESMITH_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target namesmith
[ $# -gt 0 ] && exec "$build/app/namesmith" "$@"

# A memory card as a camera leaves it, and what a person adds: names in mixed case, in files
# and in subfolders, one with accents and one longer than the file list is wide.
demo=$build/demo-card
rm -rf -- "$demo"
mkdir -p -- "$demo/DCIM/100CANON" "$demo/MISC" "$demo/Holiday Photos" "$demo/Été à Zürich"
touch -- "$demo/IMG_0001.JPG" "$demo/IMG_0002.JPG" "$demo/IMG_0003.CR2" "$demo/MVI_0004.MOV" \
    "$demo/DCIM/100CANON/IMG_0100.JPG" "$demo/ReadMe.TXT" "$demo/notes.txt" \
    "$demo/Crème Brûlée à l'Hôtel.JPG" \
    "$demo/Sunset over the harbour with the whole family on the pier, July 2024.JPG"
echo "Opening the demonstration folder $demo (made afresh each time; tools/run.sh FOLDER opens FOLDER)"
exec "$build/app/namesmith" -- "$demo"
