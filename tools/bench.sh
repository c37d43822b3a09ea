#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the benchmark without sanitizers and runs it. Pass --quick
# for a first look, or --files N / --folders N for one case alone.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh" run
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNAMESMITH_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target namesmith_bench >/dev/null
exec "$here/build-bench/bench/namesmith_bench" "$@"
