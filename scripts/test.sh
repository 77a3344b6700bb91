#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test, then builds the
# Debian package and checks that it installs, works and removes (scripts/package-check.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
# The Debian package: built, installed, used and removed again; a floppy-installer that
# was installed before is installed again afterwards (see package-check.sh). Installing
# needs root, as CI runs; elsewhere the step is left out.
if [ "$(id -u)" -eq 0 ]; then
  deb=$("$top/scripts/package.sh" | tail -1)
  "$top/scripts/package-check.sh" "$deb"
else
  echo "test: the package check is left out: it installs the package and needs root" >&2
fi
# A short fuzz run of every reader of outside input: its targets at once, 20 seconds.
"$top/scripts/fuzz.sh" 20
