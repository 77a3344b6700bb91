#!/usr/bin/env bash
# Idle CPU of the window at the form, with the cursor blinking: runs install_vga in its
# SDL2 window under an Xvfb of its own, lets the form fade in, then measures the CPU time
# the process uses over a number of seconds, as a percentage of one core.
# Usage: bench/idle_cpu.sh [seconds]   (BUILD_DIR as for scripts/build.sh; SCALING=nearest
# for the window's other scaling)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$top/build}" && pwd)
program=$build/bin/install_vga
seconds=${1:-20}
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

cp "$top/demo/INSTALL.FRM" "$work/"
mkdir "$work/C"
(cd "$work" && exec "$program" --drive "C=$work/C" --scale 2 ${SCALING:+--scaling $SCALING} 2>"$work/program.log") &
app=$!
pids=("$app" "${pids[@]}")
sleep 3  # start-up and the fade-in
kill -0 "$app" 2>/dev/null || { echo "install_vga ended early" >&2; cat "$work/program.log" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
awk -v used=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
  'BEGIN { printf "idle CPU at the form: %.2f%% of one core (%.2f s of CPU in %d s)\n", 100 * used / hz / s, used / hz, s }'
