#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Namesmith for 64-bit Windows with mingw-w64 and runs every test suite under
# Wine, on the offscreen platform, in a Wine prefix of its own (build-windows/wineprefix), and
# runs clang-tidy over the Windows build.
# Installs the Debian packages that are missing (tools/install-deps.sh windows). The Qt and
# ICU for Windows come from a kit (see tools/build-windows-kit.sh): the archive
# $NAMESMITH_WINDOWS_KIT, else ../shared/windows-kit/kit.tar.xz beside the repository, else one
# built here once.
# NAMESMITH_WINDOWS_BUILD chooses another build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${NAMESMITH_WINDOWS_BUILD:-$here/build-windows}
jobs=$(nproc)
started=$(date +%s)
stamp() { echo "== [$(($(date +%s) - started)) s] $*"; }

"$here/tools/install-deps.sh" windows

kit=${NAMESMITH_WINDOWS_KIT:-}
if [ -z "$kit" ] && [ -f "$here/../shared/windows-kit/kit.tar.xz" ]; then
    kit=$(cd "$here/../shared/windows-kit" && pwd)/kit.tar.xz
fi
if [ -z "$kit" ]; then
    kit=$here/build-windows-kit/kit.tar.xz
    if [ ! -f "$kit" ]; then
        stamp "no kit given: building one (tens of minutes)"
        "$here/tools/build-windows-kit.sh" "$kit"
    fi
fi
[ -f "$kit" ] || { echo "no Windows kit at $kit" >&2; exit 1; }

# The kit is unpacked again only when it is another archive.
kit_dir=$build/kit
kit_id=$(stat -c '%n %s %Y' "$(realpath "$kit")")
if [ "$(cat "$kit_dir/.source" 2>/dev/null)" != "$kit_id" ]; then
    stamp "unpacking $kit"
    rm -rf "$kit_dir" && mkdir -p "$kit_dir"
    tar -C "$kit_dir" -xJf "$kit"
    echo "$kit_id" >"$kit_dir/.source"
fi

stamp "configure"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DNAMESMITH_WINDOWS_ROOTS="$kit_dir/qt-mingw;$kit_dir/icu-mingw" >/dev/null
stamp "cross-build"
cmake --build "$build" --parallel "$jobs"
built=$(date +%s)

# A prefix of our own: no user's Wine settings, and none of ours left in theirs. Wine passes
# no QT_ variable to a Windows program; the suites' WINEQT_ ones arrive without the prefix.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
stamp "Wine prefix"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
fi
# Windows lists names that start with a dot, unless their hidden attribute is set; Wine hides
# them by default.
"$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1
stopWine() { WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true; }
trap stopWine EXIT

stamp "tests under Wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
tested=$(date +%s)
# The sources that only this build compiles (the Windows side of the platform layer) get the
# same static check as the Linux ones get in test.sh.
stamp "clang-tidy over the Windows build"
"$here/tools/check-tidy.sh" "$build"
stamp "done: up to the end of the cross-build $((built - started)) s, tests $((tested - built)) s"
