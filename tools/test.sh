#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing; checks the formatting of the C++ and CMake files and the shell
# scripts; builds everything with AddressSanitizer and UndefinedBehaviorSanitizer; runs
# clang-tidy over the program's sources; runs every test through CTest; and fuzzes the
# readers of what the program did not write for a few seconds each.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh" test
"$here/tools/check-format.sh"
"$here/tools/check-scripts.sh"
cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAMESMITH_SANITIZE=ON
cmake --build "$here/build-test"
"$here/tools/check-tidy.sh" "$here/build-test"
ctest --test-dir "$here/build-test" --output-on-failure -j "$(nproc)"
"$here/tools/fuzz.sh"
