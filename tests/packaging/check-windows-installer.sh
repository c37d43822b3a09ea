#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows packages of a cross-built tree, signed with a throwaway certificate, and
# tries the installer under Wine, in a Wine prefix of its own: the signatures; the sizes, the
# stripped DLLs and ICU's trimmed data; a silent install (/S), the program's files, Start-menu
# entry (and its start folder) and uninstaller where they belong, the uninstall entry's
# numbers; the manifests; the version information and icon inside namesmith.exe; the
# installed program's --version and its start on the windows platform (under Xvfb); one Set
# Case run in the program's own folder, which must leave namesmith.exe alone and save the
# options in the registry; a reinstall, which keeps them; a run started through the
# Start-menu entry, which works in the profile folder; then a silent uninstall that leaves
# nothing behind, the options included.
#
# Usage: check-windows-installer.sh BUILD_DIR WORK_DIR VERSION CPACK WINE ICON ICU_DATA_CHECK
set -euo pipefail

build=$1 work=$2 version=$3 cpack=$4 wine=$5 icon=$6 icu_data_check=$7
# shellcheck source=checksteps.sh
source "$(dirname "$0")/checksteps.sh"

rm -rf "$work" && mkdir -p "$work"
# The Start-menu entry would otherwise also become a menu entry of the Linux desktop.
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineserver=$(dirname "$(readlink -f "$wine")")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
unset DISPLAY WAYLAND_DISPLAY
settle() { "$wineserver" -w; }
# A Unix folder as a Windows program sees it (Wine maps drive Z: to /).
winepath_of() { echo "Z:${1//\//\\}"; }
trap '"$wineserver" -k 2>/dev/null || true' EXIT

step "a throwaway signing certificate"
# Made here for this run alone: the packaging signs with whatever certificate it is given, and
# this checks that what it ships carries a signature that verifies against it.
quiet openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=Namesmith test signing" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$work/signing-key.pem" -out "$work/signing-cert.pem"
export NAMESMITH_SIGN_CERT=$work/signing-cert.pem NAMESMITH_SIGN_KEY=$work/signing-key.pem
unset NAMESMITH_SIGN_PASSWORD_FILE NAMESMITH_SIGN_TIMESTAMP
# Passes when the file's Authenticode signature verifies against the throwaway certificate.
signed() { osslsigncode verify -CAfile "$NAMESMITH_SIGN_CERT" -in "$1" >"$work/verify.log" 2>&1; }

step "make the packages"
quiet "$cpack" -G "ZIP;NSIS" --config "$build/CPackConfig.cmake" -B "$work/packages"
installer=$work/packages/namesmith-$version-win64.exe
zip=$work/packages/namesmith-$version-win64.zip
if [ ! -f "$installer" ] || [ ! -f "$zip" ]; then
    echo "FAIL: no installer or ZIP in $work/packages" >&2
    ls "$work/packages" >&2
    exit 1
fi

shipped=(namesmith.exe namesmith.com Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll icuuc72.dll icuin72.dll icudt72.dll
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
    platforms/qwindows.dll styles/qwindowsvistastyle.dll)
# The tests' own platform plugin and library stay in the build tree.
not_shipped=(platforms/qoffscreen.dll Qt6Test.dll)
step "ZIP contents"
listing=$(unzip -Z1 "$zip")
for file in "${shipped[@]}"; do
    grep -qxF "namesmith-$version-win64/$file" <<<"$listing" || fail "the ZIP lacks $file"
done
for file in "${not_shipped[@]}"; do
    ! grep -qxF "namesmith-$version-win64/$file" <<<"$listing" || fail "the ZIP holds $file"
done

step "signatures of the installer and the ZIP's program"
signed "$installer" || fail "the installer's signature: $(cat "$work/verify.log")"
unzip -q -o "$zip" "namesmith-$version-win64/namesmith.exe" -d "$work/zip"
signed "$work/zip/namesmith-$version-win64/namesmith.exe" ||
    fail "the ZIP's namesmith.exe's signature: $(cat "$work/verify.log")"

step "sizes"
# What a download and an install cost: the installer under 15 MB, the install under 40 MB.
installer_bytes=$(stat -c %s "$installer")
echo "installer $installer_bytes bytes, ZIP $(stat -c %s "$zip") bytes"
[ "$installer_bytes" -lt 15000000 ] || fail "the installer is $installer_bytes bytes"

step "Wine prefix"
quiet "$wine" wineboot -i
settle
drive=$WINEPREFIX/drive_c
# What the prefix holds before the install: every path (bar the temporary folders, where the
# uninstaller leaves its own copy for Windows to delete at the next start) and registry key.
snapshot() {
    (cd "$drive" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune -o -print |
        LC_ALL=C sort)
    grep -h '^\[' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed 's/\] [0-9]*$/]/' |
        LC_ALL=C sort
}
snapshot >"$work/before.txt"

step "silent install"
quiet "$wine" "$installer" /S
settle
installed="$drive/Program Files/Namesmith"
for file in "${shipped[@]}" Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the install lacks $file"
done
for file in "${not_shipped[@]}"; do
    [ ! -e "$installed/$file" ] || fail "the install holds $file"
done
for file in namesmith.exe namesmith.com Uninstall.exe; do
    signed "$installed/$file" || fail "the installed $file's signature: $(cat "$work/verify.log")"
done
installed_bytes=$(du -sb "$installed" | cut -f1)
echo "installed $installed_bytes bytes"
[ "$installed_bytes" -lt 40000000 ] || fail "the install takes $installed_bytes bytes"
# Stripped: no symbols and no debug sections in any executable or DLL. (Long section names,
# such as Qt's .qtversion, keep a string table where the symbol table was.)
find "$installed" -iname '*.dll' -o -iname '*.exe' | python3 -c '
import struct, sys
failed = False
for path in sys.stdin.read().splitlines():
    image = open(path, "rb").read()
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    count = struct.unpack_from("<H", image, pe + 6)[0]
    symbols_at, symbols = struct.unpack_from("<II", image, pe + 12)
    table = pe + 24 + struct.unpack_from("<H", image, pe + 20)[0]
    strings = symbols_at + 18 * symbols
    names = []
    for index in range(count):
        name = image[table + 40 * index:table + 40 * index + 8].rstrip(b"\0")
        if name.startswith(b"/"):
            at = strings + int(name[1:])
            name = image[at:image.index(b"\0", at)]
        names.append(name.decode())
    debug = [name for name in names if name.startswith(".debug")]
    if symbols or debug:
        print("%s: %d symbols, %s" % (path, symbols, " ".join(debug)), file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)' || fail "an executable or DLL is not stripped"

step "ICU's trimmed data beside the installed program"
cp "$icu_data_check" "$work/icudatacheck.exe"
# Wine now and then ends a program at its start without a word (seen once, the next try
# passing); ICU's data missing fails both tries, and says what is missing.
check_icu_data() {
    (cd "$work" && WINEPATH="$(winepath_of "$installed")" "$wine" ./icudatacheck.exe 2>&1)
}
out=$(check_icu_data) || { sleep 3; out=$(check_icu_data); } || fail "ICU's data: $out"
rm "$work/icudatacheck.exe"
menu_entry=$(find "$drive" -ipath '*/Start Menu/Programs/Namesmith/Namesmith.lnk' | head -n 1)
[ -n "$menu_entry" ] || fail "no Start-menu entry Namesmith"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Namesmith'
"$wine" reg query "$uninstall_key" >"$work/uninstall-key.txt" 2>&1 ||
    fail "no uninstall entry in the registry"

step "the uninstall entry's numbers"
entry=$(tr -d '\r' <"$work/uninstall-key.txt")
for name in NoModify NoRepair; do
    grep -qE "^\s+$name\s+REG_DWORD\s+0x1$" <<<"$entry" || fail "$name is not the number 1: $entry"
done
# The size in KiB, as Windows lists it: what the folder holds, give or take the rounding.
estimated=$(sed -nE 's/^\s+EstimatedSize\s+REG_DWORD\s+0x([0-9a-f]+)$/\1/p' <<<"$entry")
if [ -z "$estimated" ]; then
    fail "no EstimatedSize number: $entry"
else
    estimated=$((16#$estimated))
    actual=$(($(du -sb "$installed" | cut -f1) / 1024))
    difference=$((estimated - actual))
    if [ "${difference#-}" -gt 64 ]; then
        fail "EstimatedSize is $estimated KiB, the folder holds $actual KiB"
    fi
fi

step "the Start-menu entry starts in the user's profile folder"
python3 - "$menu_entry" <<'PYTHON' || fail "the Start-menu entry $menu_entry"
import struct, sys
link = open(sys.argv[1], "rb").read()
# A shell link (MS-SHLLINK): a 76-byte header, the optional ID list and link info, then the
# counted strings, each present only where its flag is set.
flags = struct.unpack_from("<I", link, 0x14)[0]
at = 76
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", link, at)[0]
if flags & 0x2:
    at += struct.unpack_from("<I", link, at)[0]
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "start folder"),
                  (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", link, at)[0]
        width = 2 if flags & 0x80 else 1
        raw = link[at + 2:at + 2 + count * width]
        # Wine counts the terminating zero too; Windows does not.
        strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
        at += 2 + count * width
folder = strings.get("start folder")
if folder != "%USERPROFILE%":
    print("the start folder is %r, not %%USERPROFILE%%" % folder, file=sys.stderr)
    sys.exit(1)
PYTHON

step "version information and icon compiled into namesmith.exe"
python3 - "$installed/namesmith.exe" "$icon" "$version" <<'PYTHON' || fail "namesmith.exe's resources"
import struct, sys
exe = open(sys.argv[1], "rb").read()
icon = open(sys.argv[2], "rb").read()
major, minor, patch, tweak = (int(part) for part in sys.argv[3].split("."))
failed = False
def fail(text):
    global failed
    print(text, file=sys.stderr)
    failed = True
# VS_FIXEDFILEINFO: signature, structure version, then file and product version, high and low.
at = exe.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    fail("no VS_FIXEDFILEINFO")
else:
    numbers = struct.unpack_from("<6I", exe, at + 8)
    wanted = ((major << 16) | minor, (patch << 16) | tweak) * 2
    if numbers[:4] != wanted:
        fail("FILEVERSION and PRODUCTVERSION are %r, not %r" % (numbers[:4], wanted))
text = "%d.%02d.%04d" % (major, minor, tweak)
for key in ("FileVersion", "ProductVersion"):
    if (key + "\0\0" + text + "\0").encode("utf-16-le") not in exe and \
       (key + "\0" + text + "\0").encode("utf-16-le") not in exe:
        fail("no %s \"%s\"" % (key, text))
# Every image of the .ico file is an icon resource of the executable.
count = struct.unpack_from("<3H", icon, 0)[2]
for index in range(count):
    size, offset = struct.unpack_from("<II", icon, 6 + 16 * index + 8)
    if icon[offset:offset + size] not in exe:
        fail("icon image %d of namesmith.ico is not in the executable" % index)
sys.exit(1 if failed else 0)
PYTHON

step "the manifests, and the installer's version information"
python3 - "$installed/namesmith.exe" "$installer" "$version" <<'PYTHON' || fail "the manifests"
import re, struct, sys
import xml.etree.ElementTree as ET
failed = False
def fail(text):
    global failed
    print(text, file=sys.stderr)
    failed = True
def manifest(path):
    data = open(path, "rb").read()
    found = re.search(rb"<assembly.*?</assembly>", data, re.S)
    if not found:
        fail("%s has no manifest" % path)
        return data, None
    return data, ET.fromstring(found.group(0))
def setting(root, name):
    for element in root.iter():
        if element.tag.endswith("}" + name):
            return (element.text or "").strip()
    return None
windows10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

exe, root = manifest(sys.argv[1])
if root is not None:
    oses = [element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")]
    if oses != [windows10]:
        fail("namesmith.exe supports %r" % oses)
    for name, wanted in (("longPathAware", "true"), ("dpiAwareness", "PerMonitorV2"),
                         ("dpiAware", "true/pm")):
        if setting(root, name) != wanted:
            fail("namesmith.exe: %s is %r" % (name, setting(root, name)))
    controls = [element for element in root.iter() if element.tag.endswith("}assemblyIdentity")
                and element.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        fail("namesmith.exe does not ask for common controls 6")
    level = [element.get("level") for element in root.iter()
             if element.tag.endswith("}requestedExecutionLevel")]
    if level != ["asInvoker"]:
        fail("namesmith.exe asks for %r" % level)

setup, root = manifest(sys.argv[2])
if root is not None:
    awareness = setting(root, "dpiAwareness") or ""
    if not awareness.startswith("PerMonitorV2"):
        fail("the installer's DPI awareness is %r" % awareness)
    oses = [element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")]
    if windows10 not in oses:
        fail("the installer supports %r" % oses)
major, minor, patch, tweak = (int(part) for part in sys.argv[3].split("."))
at = setup.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    fail("the installer has no version information")
else:
    numbers = struct.unpack_from("<4I", setup, at + 8)
    if numbers != ((major << 16) | minor, (patch << 16) | tweak) * 2:
        fail("the installer's version is %r" % (numbers,))
    # A value follows its key after padding to four bytes.
    if not any(("ProductName\0" + pad + "Namesmith\0").encode("utf-16-le") in setup
               for pad in ("", "\0")):
        fail("the installer's version information does not name Namesmith")
sys.exit(1 if failed else 0)
PYTHON

step "the installed program answers and starts"
# The command line is answered before any display is needed.
out=$(cd "$installed" && "$wine" ./namesmith.exe --version | tr -d '\r')
[ "$out" = "namesmith $version" ] || fail "--version printed '$out'"
# Started for real, on the windows platform that users get, it stays up until it is ended.
cat >"$work/stays-up.sh" <<'EOF'
set -euo pipefail
installed=$1 wine=$2
(cd "$installed" && exec "$wine" ./namesmith.exe) &
program=$!
timeout 60 xdotool search --sync --onlyvisible --name '^    Namesmith$' >/dev/null || {
    echo "no main window within 60 s" >&2
    exit 1
}
sleep 2
kill -0 "$program" 2>/dev/null || { echo "the program ended by itself" >&2; exit 1; }
EOF
# A Wine session started without a display would hold on to no display: let it end first.
settle
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    bash "$work/stays-up.sh" "$installed" "$wine" >"$work/stays-up.log" 2>&1 ||
    fail "the installed program under Xvfb: $(cat "$work/stays-up.log")"
"$wineserver" -k 2>/dev/null || true

step "in a console: the answers, the refusal and the exit status"
# cmd in a terminal of its own (script gives it one), as a user types in a console window;
# Wine draws the console with cursor moves, which become spaces again here. "namesmith" is
# namesmith.com, the console launcher, which cmd finds first; "namesmith.exe" the program.
# The folder's name has letters from beyond the local 8-bit set, which only UTF-16 carries.
missing='Z:\tmp\missing-é-Ω-Ж'
in_console() {
    local command status
    command=$(printf '%q ' "$wine" cmd /c "$@")
    console_out=$(cd "$installed" && LC_ALL=C.UTF-8 SHELL=/bin/bash script -qec "$command" /dev/null </dev/null |
        perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g' |
        tr -d '\r') && status=0 || status=$?
    console_status=$status
}
for program in namesmith.exe namesmith; do
    for row in "--version|0|namesmith $version" "--help|0|Usage: namesmith [FOLDER]" \
        "$missing|2|namesmith: Cannot open folder \"$missing\""; do
        IFS='|' read -r argument wanted_status wanted <<<"$row"
        in_console "$program" "$argument"
        [ "$console_status" = "$wanted_status" ] ||
            fail "cmd /c $program $argument ended with $console_status, not $wanted_status"
        grep -qF -- "$wanted" <<<"$console_out" ||
            fail "cmd /c $program $argument printed '$console_out', not '$wanted'"
    done
done
# A run from the console: it renames, names each failure on the console, and hands its exit
# status back to cmd: 0 when every item ended as asked, 1 when one failed.
card=$work/console-card
rm -rf "$card" && mkdir -p "$card"
touch "$card/IMG_0001.JPG" "$card/Élan-Ω.TXT"
settle
in_console namesmith --lower --files "$(winepath_of "$card")"
[ "$console_status" = 0 ] || fail "the run from the console ended with $console_status: $console_out"
grep -qF -- "2 renamed, 0 unchanged, 0 kept, 0 failed" <<<"$console_out" ||
    fail "the run from the console printed '$console_out'"
if [ ! -e "$card/img_0001.jpg" ] || [ ! -e "$card/élan-ω.txt" ]; then
    fail "the run from the console left: $(ls "$card")"
fi
touch "$card/IMG_0001.JPG"
settle
in_console namesmith --lower --files "$(winepath_of "$card")"
[ "$console_status" = 1 ] || fail "a run with a failure ended with $console_status, not 1"
grep -qF -- 'cannot rename' <<<"$console_out" || fail "the failure was not named: '$console_out'"
# Redirected, the launcher hands the file on to the program.
(cd "$installed" && "$wine" cmd /c "namesmith --version > $(winepath_of "$work/version.txt")") ||
    fail "cmd /c namesmith --version > file ended with $?"
settle
out=$(tr -d '\r' <"$work/version.txt" 2>/dev/null || true)
[ "$out" = "namesmith $version" ] || fail "namesmith --version > file wrote '$out'"

step "a run in the program's own folder leaves namesmith.exe alone"
options='HKCU\Software\Namesmith\Namesmith\Options'
for entry in Files=1 Folders=0 Results=1 Lower=False Upper=True; do
    quiet "$wine" reg add "$options" /v "${entry%%=*}" /d "${entry#*=}" /f
done
touch "$installed/ReadMe.txt"
settle
# "Set Case" has the focus at the start; with Auto Close checked the run ends the program.
cat >"$work/run-once.sh" <<'EOF'
set -euo pipefail
installed=$1 wine=$2
(cd "$installed" && exec "$wine" ./namesmith.exe) &
program=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^    Namesmith$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1
xdotool key space
for _ in $(seq 60); do
    kill -0 "$program" 2>/dev/null || exit 0
    sleep 1
done
echo "the program did not end after its run" >&2
exit 1
EOF
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    bash "$work/run-once.sh" "$installed" "$wine" >"$work/run-once.log" 2>&1 ||
    fail "the Set Case run under Xvfb: $(cat "$work/run-once.log")"
settle
names=$(ls "$installed")
grep -qx 'README.TXT' <<<"$names" || fail "the run did not rename ReadMe.txt: $names"
grep -qx 'namesmith.exe' <<<"$names" || fail "the program's own file was renamed: $names"
grep -qx 'QT6CORE.DLL' <<<"$names" || fail "the run did not rename Qt6Core.dll: $names"
stored=$("$wine" reg query "$options" 2>&1 | tr -d '\r') || true
for entry in Files=1 Folders=0 Results=1 Lower=False Upper=True; do
    grep -qE "^\s+${entry%%=*}\s+REG_SZ\s+${entry#*=}$" <<<"$stored" ||
        fail "the registry does not hold ${entry%%=*} = ${entry#*=}: $stored"
done
rm "$installed/README.TXT"

step "a reinstall keeps the options"
# The installer runs the uninstaller of what is there first; the options are the user's.
quiet "$wine" "$installer" /S
settle
[ -f "$installed/namesmith.exe" ] || fail "the reinstall left no namesmith.exe"
stored=$("$wine" reg query "$options" 2>&1 | tr -d '\r') || true
for entry in Files=1 Folders=0 Results=1 Lower=False Upper=True; do
    grep -qE "^\s+${entry%%=*}\s+REG_SZ\s+${entry#*=}$" <<<"$stored" ||
        fail "after the reinstall the registry does not hold ${entry%%=*} = ${entry#*=}: $stored"
done

step "started from the Start menu, the program works in the user's profile folder"
# The same run, started through the entry as the shell starts it: it renames a file in the
# profile folder and nothing in the program's.
profile=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
touch "$profile/ProbeName.txt"
settle
cat >"$work/run-from-menu.sh" <<'EOF'
set -euo pipefail
entry=$1 wine=$2
# Wine's shell now and then fails to start a shortcut at the first try ("Internal error"),
# more often while other Wine sessions run on the machine; a second try is what a user does.
"$wine" start /unix "$entry" || { sleep 3; "$wine" start /unix "$entry"; }
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^    Namesmith$' | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1
xdotool key space
for _ in $(seq 60); do
    xdotool search --onlyvisible --name '^    Namesmith$' >/dev/null 2>&1 || exit 0
    sleep 1
done
echo "the program did not end after its run" >&2
exit 1
EOF
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    bash "$work/run-from-menu.sh" "$menu_entry" "$wine" >"$work/run-from-menu.log" 2>&1 ||
    fail "the run from the Start menu under Xvfb: $(cat "$work/run-from-menu.log")"
settle
# The Linux side of Wine's drive keeps the letter case the run gave.
[ -f "$profile/PROBENAME.TXT" ] || fail "the run did not work in $profile: $(ls "$profile")"
names=$(ls "$installed")
grep -qx 'Qt6Core.dll' <<<"$names" || fail "the run from the Start menu renamed in $installed: $names"
rm -f "$profile/PROBENAME.TXT" "$profile/ProbeName.txt"

step "silent uninstall"
quiet "$wine" "$installed/Uninstall.exe" /S
settle
[ ! -e "$installed" ] || fail "the uninstall left $(find "$installed" | head -n 5)"
snapshot >"$work/after.txt"
# Only what is new counts: Wine itself drops a key or two of its own meanwhile.
LC_ALL=C comm -13 "$work/before.txt" "$work/after.txt" >"$work/left-behind.txt"
[ ! -s "$work/left-behind.txt" ] || fail "the uninstall left behind: $(cat "$work/left-behind.txt")"

finish "installer checks passed"
