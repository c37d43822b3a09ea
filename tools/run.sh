#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the current directory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DNAMESMITH_BUILD_TESTS=OFF -DNAMESMITH_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build" --target namesmith
exec "$here/build/app/namesmith"
