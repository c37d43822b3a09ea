#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that one task needs, and only those that are missing. Uses
# sudo only when not already root.
#
#   tools/install-deps.sh run          building and running the program (tools/run.sh, bench.sh)
#   tools/install-deps.sh test         that, and what the test suite calls (tools/test.sh)
#   tools/install-deps.sh screenshot   that, and the virtual display (tools/screenshot.sh)
#   tools/install-deps.sh windows      the cross-build for Windows, Wine and the packaging
#                                      (tools/test-windows.sh)
set -euo pipefail

run=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev
    # Qt's SVG plugins, loaded at run time: they draw the window icon at high-DPI sizes.
    libqt6svg6
)
test=(
    # check-format.sh lists the files to check with git in a clone.
    git clang-format
    # The case mapping is checked against Unicode's own tables.
    unicode-data
    # The exFAT cases: an image on a loop device, mounted through FUSE.
    exfatprogs exfat-fuse fuse3 util-linux
    # The package test: build, validate, lint, inspect, and compile the Windows resources.
    desktop-file-utils appstream lintian dpkg-dev file llvm clang
)
screenshot=(xvfb xauth xdotool imagemagick x11-utils)
windows=(
    cmake ninja-build xz-utils
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    binutils-mingw-w64-x86-64
    # moc, rcc and uic of the same Qt version, and their CMake packages (QT_HOST_PATH=/usr).
    qt6-base-dev qt6-base-dev-tools
    wine64
    # The one font the offscreen platform is given on Windows.
    fonts-dejavu-core
    # ICU's icupkg and genccode, which rebuild ICU's data DLL with only what the program uses.
    icu-devtools python3
    # The installer and its signature, and what the installer test uses: a virtual display to
    # run the installed program on the windows platform, unzip for the ZIP, openssl for a
    # throwaway certificate.
    nsis osslsigncode openssl xvfb xauth xdotool unzip
)

case "${1:-}" in
run) packages=("${run[@]}") ;;
test) packages=("${run[@]}" "${test[@]}") ;;
screenshot) packages=("${run[@]}" "${screenshot[@]}") ;;
windows) packages=("${windows[@]}") ;;
*)
    echo "usage: $0 run|test|screenshot|windows" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
