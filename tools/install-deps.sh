#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, and only those
# that are missing. Uses sudo only when not already root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev
    unicode-data clang-format
    xvfb xauth xdotool imagemagick x11-utils
    exfatprogs exfat-fuse fuse3 util-linux
    desktop-file-utils appstream lintian dpkg-dev file llvm clang
    # Qt's SVG plugins, loaded at run time: they draw the window icon at high-DPI sizes.
    libqt6svg6
)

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
