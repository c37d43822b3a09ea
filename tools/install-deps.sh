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
    # The same volume seen through a second FUSE layer, and through sshfs speaking to a local
    # sftp-server over a pipe (no ssh daemon).
    bindfs sshfs openssh-sftp-server
    # The package test: build, validate, lint, inspect, and compile the Windows resources.
    desktop-file-utils appstream lintian dpkg-dev file llvm clang
    # The static checks: clang-tidy (check-tidy.sh), shellcheck (check-scripts.sh), and the
    # CMake files' format (check-format.sh).
    clang-tidy shellcheck cmake-format
    # The fuzz targets: clang's libFuzzer and sanitizer runtimes.
    libclang-rt-14-dev
    # The package test asks GIO which program opens folders.
    libglib2.0-bin shared-mime-info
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
    # clang-tidy over the sources this build compiles (check-tidy.sh), and clang, which tells
    # it the target's headers.
    clang-tidy clang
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

# On a fresh desktop the system's own updates often hold the package manager's lock for a
# while after the first boot: wait for it, but not for ever. apt-get waits by itself for the
# dpkg lock (DPkg::Lock::Timeout), not for the lock of its package lists, so each command is
# also tried again until the time is up.
lock_wait=${NAMESMITH_APT_LOCK_WAIT:-600}
apt_log=$(mktemp)
trap 'rm -f "$apt_log"' EXIT
apt_get() {
    local status start=$SECONDS told=
    while :; do
        status=0
        DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=5 "$@" \
            2>"$apt_log" || status=$?
        if [ $status -eq 0 ]; then
            cat "$apt_log" >&2
            return 0
        fi
        if ! grep -qi 'could not get lock\|unable to acquire the dpkg frontend lock\|unable to lock' \
            "$apt_log"; then
            cat "$apt_log" >&2
            echo "install-deps.sh: apt-get $1 failed (exit status $status)." >&2
            exit 1
        fi
        if [ $((SECONDS - start)) -ge "$lock_wait" ]; then
            cat "$apt_log" >&2
            echo "install-deps.sh: the package manager stayed busy for $lock_wait s: another" \
                "program (often the system's own updates) holds its lock. Let it finish, then" \
                "run this again; NAMESMITH_APT_LOCK_WAIT=SECONDS sets how long to wait." >&2
            exit 1
        fi
        if [ -z "$told" ]; then
            echo "Another program is using the package manager; waiting for it, up to" \
                "$lock_wait s:" "$(sed -n '/^E: /{s/^E: //;p;q}' "$apt_log")" >&2
            told=yes
        fi
        sleep 5
    done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
