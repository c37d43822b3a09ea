#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the benchmark without sanitizers and runs it. Pass --quick
# for a first look, or --files N / --folders N for one case alone (the window's run only).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh" run
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNAMESMITH_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target namesmith_bench namesmith_terminal_bench >/dev/null
"$here/build-bench/bench/namesmith_bench" "$@"
# The run from a terminal, through the program itself; it takes --quick alone.
case " $* " in
*" --files "* | *" --folders "*) ;;
*) "$here/build-bench/bench/namesmith_terminal_bench" "$@" ;;
esac
