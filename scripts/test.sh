#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
# A short fuzz run of the archive extractor: 30 seconds for each of its two targets.
"$top/scripts/fuzz.sh" 30
