#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehavior-
# Sanitizer, checks the formatting and runs every test through CTest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh" test
"$here/tools/check-format.sh"
cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNAMESMITH_SANITIZE=ON
cmake --build "$here/build-test"
ctest --test-dir "$here/build-test" --output-on-failure -j "$(nproc)"
