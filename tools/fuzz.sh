#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets of tests/fuzz with clang in build-fuzz and runs each for SECONDS
# (10 unless given), in parallel. What they learn stays in build-fuzz; a crash fails the run
# and is kept as build-fuzz/tests/fuzz/crashes/<target>/crash-<hash>. Such an input becomes a
# row of the unit suite of the code it broke; the fuzz target reads it again with
#   build-fuzz/tests/fuzz/fuzz_<target> FILE
#
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAMESMITH_FUZZ=ON -DNAMESMITH_FUZZ_SECONDS="$seconds" \
    -DNAMESMITH_BUILD_TESTS=OFF -DNAMESMITH_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-fuzz" --target namesmith_fuzz
ctest --test-dir "$here/build-fuzz" --output-on-failure -j "$(nproc)"
