#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR), with JOBS parallel jobs
# (default: one per core).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
jobs=${JOBS:-$(nproc)}
case $jobs in
  ''|*[!0-9]*|0) echo "build: JOBS takes a number of jobs, not '$jobs'" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
