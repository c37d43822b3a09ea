#!/usr/bin/env bash
# Fails when a C++ file of ours is not as clang-format would write it.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 --no-run-if-empty clang-format --dry-run --Werror
