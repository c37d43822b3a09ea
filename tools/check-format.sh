#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of ours is not as clang-format would write it, or lacks the licence
# line in its first lines, or when a CMake file is not as cmake-format would write it with
# .cmake-format.yaml (the difference is shown). In a clone the files are those git tracks; in
# a source export without .git, those under the source folders.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd -P)
files=$(mktemp)
cmake_files=$(mktemp)
trap 'rm -f "$files" "$cmake_files"' EXIT
if command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    git ls-files -z -- '*.cpp' '*.h' >"$files"
    git ls-files -z -- CMakeLists.txt '*/CMakeLists.txt' '*.cmake' >"$cmake_files"
else
    find app bench src tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0 >"$files"
    find . -path './build*' -prune -o -type f \( -name CMakeLists.txt -o -name '*.cmake' \) \
        -print0 >"$cmake_files"
fi
xargs -0 --no-run-if-empty clang-format --dry-run --Werror <"$files"
missing=$(while IFS= read -r -d '' file; do
    head -n 4 -- "$file" | grep -q 'SPDX-License-Identifier:' || printf '%s\n' "$file"
done <"$files")
if [ -n "$missing" ]; then
    printf 'No SPDX-License-Identifier line at the top of:\n%s\n' "$missing" >&2
    exit 1
fi
# Each file against what cmake-format makes of it, in parallel; the differences, if any.
# shellcheck disable=SC2016 # the script's $1 is expanded by the inner shell
if ! xargs -0 --no-run-if-empty -n 1 -P "$(nproc)" sh -c \
    'cmake-format "$1" -c .cmake-format.yaml | diff -u --label "$1" --label "$1 (cmake-format)" "$1" -' \
    sh <"$cmake_files"; then
    echo "Not as cmake-format writes them: the files above (cmake-format -i FILE)" >&2
    exit 1
fi
