#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows kit that tools/test-windows.sh builds against: Qt 6.4.2 qtbase (Core, Gui,
# Widgets, Test; the "windows" and "offscreen" platform plugins, the "windowsvista" style; no
# OpenGL) and ICU 72.1, both for x86_64-w64-mingw32 (posix threads), from Debian 12's own source
# packages with Debian's patches applied. Release, shared, DLLs stripped.
#
#   tools/build-windows-kit.sh [KIT.tar.xz]     default: build-windows-kit/kit.tar.xz
#
# The archive holds qt-mingw/ (with the mingw runtime DLLs in qt-mingw/bin) and icu-mingw/.
# Environment: WORK (scratch folder, default build-windows-kit/work in the repository),
# JOBS (default: the number of processors), SOURCES (a folder that already holds the source
# packages' files; otherwise apt-get source fetches them).
# It takes tens of minutes on 16 cores and hours on 2.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-windows-kit/kit.tar.xz}
work=${WORK:-$here/build-windows-kit/work}
jobs=${JOBS:-$(nproc)}
toolchain=$here/cmake/mingw-w64-x86_64.cmake
prefix=$work/kit
qt_version=6.4.2
qt_package=qt6-base=6.4.2+dfsg-10
icu_package=icu=72.1-3+deb12u1

stamp() { echo "[$(date +%T)] $*"; }
started=$(date +%s)
mkdir -p "$work"
out=$(realpath -m "$out")
# The Qt build uses the project's toolchain file, which must not look into another kit.
unset NAMESMITH_WINDOWS_ROOTS

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    qt6-base-dev qt6-base-dev-tools cmake ninja-build perl make python3 g++ xz-utils patch)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    stamp "installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# moc, rcc and uic of the host must be exactly the version being built.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
case $host_version in
    "$qt_version"*) ;;
    *) echo "the host's Qt tools are $host_version; the kit needs $qt_version" >&2; exit 1 ;;
esac

# Debian 12 enables no deb-src entries; a private list, made from the machine's own entries
# (only those of this release), fetches the sources without touching the system's.
apt_options=()
private_sources() {
    local dir=$work/apt codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    rm -rf "$dir" && mkdir -p "$dir/parts" "$dir/lists/partial"
    : >"$dir/sources.list"
    local list
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        grep -E "^deb [^#]* $codename(-[a-z]+)? " "$list" | sed 's/^deb /deb-src /' >>"$dir/sources.list" || true
    done
    for list in /etc/apt/sources.list.d/*.sources; do
        [ -f "$list" ] || continue
        # One stanza per paragraph; keep those whose suites are this release's.
        awk -v codename="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
            $0 ~ ("Suites:[^\n]*" codename) { sub(/Types: deb\n/, "Types: deb-src\n"); print }' \
            "$list" >"$dir/parts/$(basename "$list")"
    done
    apt_options=(-o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts"
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache")
    mkdir -p "$dir/cache/archives/partial"
    apt-get "${apt_options[@]}" update -qq
}

fetch() {
    local package=$1 into=$2
    mkdir -p "$into"
    if [ -n "${SOURCES:-}" ]; then
        cp "$SOURCES"/"${package%%=*}"_* "$into"/
        return
    fi
    [ ${#apt_options[@]} -gt 0 ] || private_sources
    (cd "$into" && apt-get "${apt_options[@]}" source --download-only "$package")
}

# Unpacks an upstream tarball and Debian's folder into dest and applies Debian's patch series.
unpack() {
    local dir=$1 dest=$2
    rm -rf "$dest" && mkdir -p "$dest"
    local tarball
    for tarball in "$dir"/*.orig.tar.?z "$dir"/*.debian.tar.?z; do
        case $tarball in
            *.orig.*) tar -C "$dest" --strip-components=1 -xf "$tarball" ;;
            *) tar -C "$dest" -xf "$tarball" ;;
        esac
    done
    (cd "$dest" && grep -v '^\s*#' debian/patches/series | grep -v '^\s*$' |
        while read -r patch _; do patch -p1 -s <"debian/patches/$patch"; done)
}

build_icu() {
    local src=$work/icu dl=$work/icu-dl
    stamp "ICU: sources"
    if [ ! -d "$dl" ] || ! ls "$dl"/*.orig.tar.?z >/dev/null 2>&1; then
        fetch "$icu_package" "$dl"
    fi
    unpack "$dl" "$src"
    # A cross build of ICU needs its tools built for the host first.
    stamp "ICU: host tools"
    rm -rf "$work/icu-native" && mkdir -p "$work/icu-native"
    (cd "$work/icu-native" && "$src/source/configure" --disable-tests --disable-samples \
        --disable-extras --disable-icuio --disable-layoutex >configure.log &&
        make -j"$jobs" >make.log)
    stamp "ICU: mingw"
    rm -rf "$work/icu-mingw" "$prefix/icu-mingw" && mkdir -p "$work/icu-mingw"
    (cd "$work/icu-mingw" && "$src/source/configure" --host=x86_64-w64-mingw32 \
        --with-cross-build="$work/icu-native" --prefix="$prefix/icu-mingw" \
        --disable-tests --disable-samples --disable-extras --disable-tools --disable-icuio \
        --disable-layoutex \
        CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
        AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
        CFLAGS=-O2 CXXFLAGS="-O2 -std=c++17" >configure.log &&
        make -j"$jobs" >make.log && make install >install.log)
    x86_64-w64-mingw32-strip --strip-unneeded "$prefix"/icu-mingw/bin/*.dll
}

# Flags that are more than "leave it out":
#  - INPUT_opengl=no is what `configure -no-opengl` sets; FEATURE_opengl=OFF would leave
#    dynamic GL on for Windows, and the windows plugin then fails to compile.
#  - tabletevent and direct2d need src/3rdparty/wintab, which Debian's +dfsg tarball removes.
#  - directwrite3: in 6.4 the DirectWrite font database is compiled only with direct2d, but
#    the windows plugin uses it whenever directwrite3 is on, and fails to link.
#  - pkg_config off and the bundled zlib, png, jpeg, harfbuzz, freetype, pcre2,
#    double-conversion and md4c: Debian has no mingw builds of them, and the host's Linux
#    libraries must never be picked up. freetype stays on: the offscreen plugin uses it.
build_qt() {
    local src=$work/qtbase dl=$work/qt-dl build=$work/qt-build
    stamp "Qt: sources"
    if [ ! -d "$dl" ] || ! ls "$dl"/*.orig.tar.?z >/dev/null 2>&1; then
        fetch "$qt_package" "$dl"
    fi
    unpack "$dl" "$src"
    stamp "Qt: configure"
    rm -rf "$build" "$prefix/qt-mingw"
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix/qt-mingw" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=ON -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_pkg_config=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
        -DFEATURE_direct2d=OFF -DFEATURE_direct2d1_1=OFF -DFEATURE_directwrite3=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_icu=OFF -DFEATURE_zstd=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_system_textmarkdownreader=OFF >"$work/qt-configure.log" 2>&1 ||
        { tail -40 "$work/qt-configure.log" >&2; exit 1; }
    stamp "Qt: build (-j$jobs)"
    cmake --build "$build" --parallel "$jobs" >"$work/qt-build.log" 2>&1 ||
        { grep -E -A3 '^FAILED|error' "$work/qt-build.log" | head -60 >&2; exit 1; }
    stamp "Qt: install"
    cmake --install "$build" >"$work/qt-install.log"
    # The runtime DLLs of the compiler, which the Qt DLLs and every program built alike need.
    local dll
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$prefix/qt-mingw/bin/"
    done
    find "$prefix/qt-mingw/bin" "$prefix/qt-mingw/plugins" -name '*.dll' \
        -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
}

build_icu
icu_done=$(date +%s)
build_qt
qt_done=$(date +%s)
stamp "packing $out"
mkdir -p "$(dirname "$out")"
tar -C "$prefix" -cJf "$out" qt-mingw icu-mingw
stamp "done: ICU $((icu_done - started)) s, Qt $((qt_done - icu_done)) s"
