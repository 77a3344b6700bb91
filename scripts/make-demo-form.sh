#!/usr/bin/env bash
# Builds the artwork program and formtool, draws the demo artwork and packs it as the demo
# folder's form file: demo/artwork.png -> demo/INSTALL.FRM.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target demoart formtool
"$build/bin/demoart" "$top/demo/artwork.png"
"$build/bin/formtool" pack "$top/demo/INSTALL.FRM" "$top/demo/artwork.png"
"$build/bin/formtool" info "$top/demo/INSTALL.FRM"
