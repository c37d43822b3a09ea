#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a Release configuration without sanitizers (as it would be
# shipped), then checks what it holds, that it validates and that it installs into a scratch
# root with every library the binary needs resolvable.
#
# Usage: check-package.sh SOURCE_DIR WORK_DIR GENERATOR MAKE_PROGRAM CXX_COMPILER VERSION APP_ID
#                         OUTER_CPACK_CONFIG OUTER_SANITIZED
# The last two name the tree the test is registered in: a sanitized tree must refuse to package.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$1 work=$2 generator=$3 make_program=$4 cxx=$5 version=$6 app_id=$7
outer_config=$8 outer_sanitized=$9
release=$work/release
out=$work/out
root=$work/root
# shellcheck source=checksteps.sh
source "$here/checksteps.sh"

step "configure and build the Release tree"
mkdir -p "$work"
quiet cmake -S "$src" -B "$release" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release -DNAMESMITH_SANITIZE=OFF \
    -DNAMESMITH_BUILD_TESTS=OFF -DNAMESMITH_BUILD_BENCH=OFF
quiet cmake --build "$release"

rm -rf "$out" "$root" "$work/refused" "$work/start" "$work/again"
if [ "$outer_sanitized" = ON ]; then
    step "a sanitized tree refuses to package"
    if cpack -G DEB --config "$outer_config" -B "$work/refused" >/dev/null 2>&1; then
        fail "cpack made a package from the sanitized tree"
    fi
fi

step "make the package"
quiet cpack -G DEB --config "$release/CPackConfig.cmake" -B "$out"
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected exactly one .deb in $out, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "$deb"

step "the same package again"
# Made a second later from the same tree, it must be the same to the byte: nothing in it may
# carry the time it was made.
sleep 1
rm -rf "$work/again"
quiet cpack -G DEB --config "$release/CPackConfig.cmake" -B "$work/again"
cmp "$deb" "$work/again/$(basename "$deb")" || fail "a second package of the same tree differs"

step "contents"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
doc=/usr/share/doc/namesmith
for path in ./usr/bin/namesmith \
    ./usr/share/applications/namesmith.desktop \
    ./usr/share/kio/servicemenus/namesmith.desktop \
    ./usr/share/nemo/actions/namesmith.nemo_action \
    ./usr/share/icons/hicolor/16x16/apps/namesmith.png \
    ./usr/share/icons/hicolor/32x32/apps/namesmith.png \
    ./usr/share/icons/hicolor/scalable/apps/namesmith.svg \
    "./usr/share/metainfo/$app_id.metainfo.xml" \
    ./usr/share/man/man1/namesmith.1.gz \
    ./usr/share/bash-completion/completions/namesmith \
    ".$doc/changelog.gz" ".$doc/copyright"; do
    grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done

step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = namesmith ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# The About window names the same address for problems (its texts are UTF-16 in the binary).
contact=$(field Maintainer | sed -n 's/.*<\(.*\)>.*/\1/p')
[ -n "$contact" ] || fail "the Maintainer field has no address: '$(field Maintainer)'"
depends=$(field Depends)
echo "Depends: $depends"
# The Gui library comes with Widgets; it is listed only once the binary calls it directly.
for lib in libqt6core6 libqt6widgets6 libqt6svg6; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib"
done

step "unpack into a scratch root"
dpkg-deb -x "$deb" "$root"
binary=$root/usr/bin/namesmith
[ -x "$binary" ] || fail "the unpacked binary is not executable"
file -b "$binary" | grep -q '^ELF.*, stripped' || fail "the binary is not a stripped ELF: $(file -b "$binary")"
needs=$(ldd "$binary")
if grep -q 'not found' <<<"$needs"; then
    fail "unresolved libraries:"$'\n'"$(grep 'not found' <<<"$needs")"
fi
grep -q 'libasan\|libubsan' <<<"$needs" && fail "the packaged binary is built with sanitizers"
# grep reads to the end: with -q it would leave strings to die of a broken pipe, and pipefail
# would take that for a missing address.
strings -el "$binary" | grep -xF "$contact" >/dev/null ||
    fail "the About window does not give the package's address $contact for problems"
# The unpacked program must start and keep running (it is ended here after a few seconds), in
# an empty folder and with settings of its own, so that it touches nothing of the user's.
mkdir -p "$work/start/cwd" "$work/start/config"
status=0
(cd "$work/start/cwd" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/start/config" \
    timeout 3 "$binary") || status=$?
[ $status -eq 124 ] || fail "the packaged program did not keep running (exit status $status)"

step "desktop entry"
desktop=$root/usr/share/applications/namesmith.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "namesmith %f" ] || fail "Exec is '$(key Exec)'"
[ -z "$(key MimeType)" ] || fail "the menu entry claims '$(key MimeType)': it could become the default"
[ "$(key Icon)" = namesmith ] || fail "Icon is '$(key Icon)'"

step "right-click entries of file managers"
menu=$root/usr/share/kio/servicemenus/namesmith.desktop
desktop-file-validate "$menu" || fail "desktop-file-validate rejects Dolphin's service menu"
menukey() { sed -n "/^\[Desktop Action openWithNamesmith\]/,\$ s/^$1=//p" "$menu"; }
grep -qxF 'MimeType=inode/directory;' "$menu" || fail "the service menu is not offered on folders"
grep -qxF 'Actions=openWithNamesmith;' "$menu" || fail "the service menu names no action"
[ "$(menukey Exec)" = "namesmith -- %f" ] || fail "the service menu runs '$(menukey Exec)'"
[ "$(menukey Name)" = "Open with Namesmith" ] || fail "the service menu reads '$(menukey Name)'"
# Nemo has no validator: the keys it needs, as it reads them.
action=$root/usr/share/nemo/actions/namesmith.nemo_action
sed -n 1,4p "$action" | grep -qxF '[Nemo Action]' || fail "the Nemo action has no [Nemo Action] group"
for line in 'Name=Open with Namesmith' 'Exec=namesmith -- %F' 'Selection=s' 'Extensions=dir;' \
    'Quote=double' 'Icon-Name=namesmith' 'Dependencies=namesmith;'; do
    grep -qxF "$line" "$action" || fail "the Nemo action lacks $line"
done

step "never the default for folders"
# GIO picks the default among the entries that claim a type (file managers' and any other)
# when nothing is configured; in an XDG environment of the package alone, and beside a stand-in
# file manager whose name sorts after ours, Namesmith must be neither default nor offered.
xdg=$work/xdg
rm -rf "$xdg"
mkdir -p "$xdg/data" "$xdg/bin" "$xdg/home" "$xdg/config" "$xdg/config-dirs" "$xdg/runtime"
chmod 700 "$xdg/runtime"
cp -r "$root/usr/share/applications" "$xdg/data/applications"
ln -s /usr/share/mime "$xdg/data/mime"
# GIO lists only entries whose program is on the path.
for program in namesmith zz-filemanager; do
    printf '#!/bin/sh\n' >"$xdg/bin/$program"
    chmod +x "$xdg/bin/$program"
done
gio_mime() {
    update-desktop-database "$xdg/data/applications"
    env -i PATH="$xdg/bin:/usr/bin:/bin" HOME="$xdg/home" XDG_DATA_DIRS="$xdg/data" \
        XDG_DATA_HOME="$xdg/home/share" XDG_CONFIG_HOME="$xdg/config" \
        XDG_CONFIG_DIRS="$xdg/config-dirs" XDG_RUNTIME_DIR="$xdg/runtime" \
        gio mime inode/directory 2>&1
}
alone=$(gio_mime)
echo "without a file manager: $alone"
grep -q namesmith <<<"$alone" && fail "GIO offers Namesmith for folders: $alone"
printf '[Desktop Entry]\nType=Application\nName=File Manager\nExec=zz-filemanager %%U\nMimeType=inode/directory;\n' \
    >"$xdg/data/applications/zz-filemanager.desktop"
beside=$(gio_mime)
grep -q 'Default application for .*inode/directory.*: zz-filemanager.desktop' <<<"$beside" ||
    fail "the file manager is not the default beside Namesmith: $beside"
grep -q namesmith <<<"$beside" && fail "GIO offers Namesmith for folders: $beside"

step "icons"
icons=$root/usr/share/icons/hicolor
for size in 16 32; do
    file -b "$icons/${size}x$size/apps/namesmith.png" | grep -q "^PNG image data, $size x $size," ||
        fail "the ${size}x$size icon is not a $size by $size PNG"
done
file -b "$icons/scalable/apps/namesmith.svg" | grep -q '^SVG' || fail "the scalable icon is not SVG"

step "AppStream metainfo"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
# The tree check also ties the metainfo to its desktop entry and icon.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -qF '<launchable type="desktop-id">namesmith.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch namesmith.desktop"

step "licence"
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo does not give the project licence GPL-3.0-or-later"
grep -qE '<metadata_license>[^<]+</metadata_license>' "$metainfo" ||
    fail "the metainfo gives no metadata licence"
copyright=$root$doc/copyright
sed -n 1p "$copyright" |
    grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qxF 'License: GPL-3+' "$copyright" || fail "the copyright file does not give GPL-3+"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" ||
    fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"

step "changelog"
zcat "$root$doc/changelog.gz" | sed -n 1p | grep -qF "namesmith ($version)" ||
    fail "the changelog's newest entry is not $version"

step "lintian"
# Warnings are reported but only errors fail the package.
lint=$(lintian --allow-root --tag-display-limit 0 "$deb" 2>&1) || true
[ -z "$lint" ] || echo "$lint"
grep -q '^E:' <<<"$lint" && fail "lintian reports errors"

step "Windows resource script"
IFS=. read -r major minor patch tweak <<<"$version"
rc=$release/generated/packaging/namesmith.rc
text=$(printf '%d.%02d.%04d' "$major" "$minor" "$tweak")
for line in "FILEVERSION $major,$minor,$patch,$tweak" "PRODUCTVERSION $major,$minor,$patch,$tweak" \
    "VALUE \"FileVersion\", \"$text\"" "VALUE \"ProductVersion\", \"$text\""; do
    grep -qF "$line" "$rc" || fail "the resource script lacks: $line"
done
grep -qE '^[A-Z_]+ ICON ".*/namesmith\.ico"$' "$rc" || fail "the resource script has no icon"
# A real resource compiler reads the icon too, so this also catches a malformed .ico.
# llvm-rc also takes /X options, so an absolute path such as /check/... would be read as
# the /C option: "--" ends the options before the input file.
llvm-rc -I "$here/winsdk" -FO "$work/namesmith.res" -- "$rc" ||
    fail "llvm-rc cannot compile the resource script"

finish "all package checks passed"
