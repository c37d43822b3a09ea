# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The variables set here (out, program, scratch, sample) are the sourcing script's to use.
# shellcheck disable=SC2034
# What the screenshot scripts share, sourced by them: build the program and run the calling
# script again under a virtual X display, then give it an empty sample folder to fill.
#
#   on_display SCREEN "$@"   first call: installs, builds and re-runs the script under Xvfb
#                            with a screen of SCREEN (WIDTHxHEIGHTxDEPTH); on the display:
#                            sets out, program and scratch (removed at exit)
#   make_sample              makes the empty folder "$sample", right under /tmp, so that the
#                            folder list shows its whole path and no random scratch name

on_display() {
    local screen=$1
    shift
    if [ "${1:-}" != "--on-display" ]; then
        local build
        out=$(mkdir -p "${1:-$here/docs/screenshots}" && cd "${1:-$here/docs/screenshots}" && pwd)
        "$here/tools/install-deps.sh" screenshot
        build=${BUILD_DIR:-$here/build}
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DNAMESMITH_BUILD_TESTS=OFF -DNAMESMITH_BUILD_BENCH=OFF >/dev/null
        cmake --build "$build" --target namesmith
        exec xvfb-run --auto-servernum --server-args="-screen 0 $screen" \
            "$0" --on-display "$out" "$build/app/namesmith"
    fi
    out=$2
    program=$3
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
}

make_sample() {
    sample="/tmp/Photos 2024"
    mkdir "$sample" || {
        echo "$sample is in the way; remove it first" >&2
        exit 1
    }
    trap 'rm -rf "$scratch" "$sample"' EXIT
}
