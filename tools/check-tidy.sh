#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the checks of .clang-tidy over every source file of src/ and app/ that
# the build tree compiles (so over the platform that tree is for), in parallel. Fails on any
# finding. The build tree is the one argument; its compile_commands.json is the file list. A
# cross-compiling tree (build-windows, made by test-windows.sh) is read for its compiler's
# target, with that compiler's C++ library headers.
#
#   tools/check-tidy.sh build-test
#   tools/check-tidy.sh build-windows
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
build=${1:?usage: $0 BUILD_DIR}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$0: no $build/compile_commands.json: configure the build tree first" >&2
    exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Only the ones under src/ and app/, not the tests', the moc's or the generated ones; each as
# a pattern that matches its own entry alone. None at all would be a check that cannot fail.
mapfile -t patterns < <(python3 - "$build/compile_commands.json" "$here" <<'EOF_PY'
import json, os, re, sys
entries, root = sys.argv[1], os.path.realpath(sys.argv[2])
for entry in json.load(open(entries)):
    path = os.path.join(entry["directory"], entry["file"])
    relative = os.path.relpath(os.path.realpath(path), root)
    if relative.split(os.sep)[0] in ("src", "app") and relative.endswith(".cpp"):
        print("^" + re.escape(entry["file"]) + "$")
EOF_PY
)
if [ ${#patterns[@]} -eq 0 ]; then
    echo "$0: $build/compile_commands.json compiles nothing of src/ or app/" >&2
    exit 2
fi
# The compiler of the tree's first entry, and the target it builds for.
compiler=$(python3 -c 'import json, shlex, sys
entry = json.load(open(sys.argv[1]))[0]
print(entry["arguments"][0] if "arguments" in entry else shlex.split(entry["command"])[0])' \
    "$build/compile_commands.json")
extra=()
target=$("$compiler" -dumpmachine)
host=$(clang -dumpmachine)
if [ "$target" != "$host" ]; then
    extra+=("-extra-arg=--target=$target")
    # Only its C++ library's folders: its own intrinsics headers are for GCC, not clang.
    while read -r folder; do
        case $folder in */c++*) extra+=("-extra-arg=-isystem$folder") ;; esac
    done < <("$compiler" -xc++ -E -v /dev/null 2>&1 |
        sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/{//!p;}')
fi
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "${extra[@]}" "${patterns[@]}" >"$log" 2>&1; then
    # run-clang-tidy always asks for colour; the log is read as plain text.
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^clang-tidy' -e 'warnings\? generated\.$' \
        -e '^Suppressed [0-9]' -e '^Use -header-filter' >&2 || cat "$log" >&2
    echo "clang-tidy found the above; fix them, or give .clang-tidy a reason to leave them" >&2
    exit 1
fi
