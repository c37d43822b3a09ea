#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ file of ours is not as clang-format would write it. In a clone the files
# are those git tracks; in a source export without .git, those under the source folders.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd -P)
if command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    git ls-files -z -- '*.cpp' '*.h'
else
    find app bench src tests -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 --no-run-if-empty clang-format --dry-run --Werror
