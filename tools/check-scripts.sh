#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs shellcheck over every shell script under tools/, tests/ and .ci/: the *.sh files and
# those whose first line names sh or bash. Sourced files are followed from the scripts that
# source them. Fails on any finding, notes included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=()
while IFS= read -r -d '' file; do
    case $file in
    tests/fuzz/corpus/*) ;; # the fuzzers' inputs: bytes, not scripts
    *.sh) scripts+=("$file") ;;
    *) head -n 1 -- "$file" | grep -Eq '^#!.*[/ ](ba)?sh( |$)' && scripts+=("$file") ;;
    esac
done < <(
    if command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
        git ls-files -z -- tools tests .ci
    else
        find tools tests .ci -type f -print0
    fi
)
shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}"
