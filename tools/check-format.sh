#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of ours is not as clang-format would write it, or lacks the licence
# line in its first lines. In a clone the files are those git tracks; in a source export
# without .git, those under the source folders.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd -P)
files=$(mktemp)
trap 'rm -f "$files"' EXIT
if command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    git ls-files -z -- '*.cpp' '*.h'
else
    find app bench src tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi >"$files"
xargs -0 --no-run-if-empty clang-format --dry-run --Werror <"$files"
missing=$(while IFS= read -r -d '' file; do
    head -n 4 -- "$file" | grep -q 'SPDX-License-Identifier:' || printf '%s\n' "$file"
done <"$files")
if [ -n "$missing" ]; then
    printf 'No SPDX-License-Identifier line at the top of:\n%s\n' "$missing" >&2
    exit 1
fi
