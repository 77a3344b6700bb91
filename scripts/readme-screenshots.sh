#!/usr/bin/env bash
# Takes the README's screenshots: one whole installation of the demo set in the real SDL2
# window on a virtual X display (Xvfb), keys sent with xdotool, the window captured at each
# stage into docs/screenshots/ (or OUTDIR).
# Usage: scripts/readme-screenshots.sh [OUTDIR]
# With RUN_ONLY=1 it takes no pictures and only runs the installation (the window test).
# With ENGLISH=1 the installation runs on the English screen (--english) and the pictures
# are named english-*.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${1:-$top/docs/screenshots}
program=${PROGRAM:-$build/bin/install_vga}
demo=${DEMO_DIR:-$build/demo}
target=${TARGET_DIR:-$demo/C-window}
language=()
prefix=
if [ "${ENGLISH:-0}" = 1 ]; then
  language=(--english)
  prefix=english-
fi
work=$(mktemp -d)
xvfb_pid=
installer_pid=
cleanup() {
  [ -n "$installer_pid" ] && kill "$installer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

[ -f "$demo/A/disk1.img" ] || BUILD_DIR=$build "$top/scripts/make-demo-disks.sh" "$demo" >/dev/null
rm -rf "$target"
mkdir -p "$target"
[ "${RUN_ONLY:-0}" = 1 ] || mkdir -p "$out"

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY

"$program" --scale 1 --drive "A=$demo/A/disk1.img" --drive "A=$demo/A/disk2.img" \
  --drive "A=$demo/A/disk3.img" --drive "C=$target" --start-drive A "${language[@]}" 2>"$work/log" &
installer_pid=$!
# Searched again until found: the program may replace its first window by another when it
# picks its renderer, and xdotool gives up when a window goes away under it.
window=
for _ in $(seq 60); do
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$installer_pid" 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the installer's window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true

capture() {
  [ "${RUN_ONLY:-0}" = 1 ] && return 0
  sleep 1
  import -window "$window" "$out/$prefix$1.png"
}
press() {
  xdotool key --clearmodifiers "$1"
}

# The form faded in, then F1; the copy of disk 1 ends at the prompt for disk 2, and so on.
sleep 3
capture 1-form
press F1
sleep 2
capture 2-disk-2-prompt
press Return
sleep 2
capture 3-disk-3-prompt
press Return
sleep 3
capture 4-installed
press Return
# The questions that follow a finished installation (open the folder, a DOSBox menu
# entry) are answered no: the box has the program's title and no class.
for _ in $(seq 100); do
  kill -0 "$installer_pid" 2>/dev/null || break
  box=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$(basename "$program")\": ().*/\1/p" | head -1)
  [ -z "$box" ] || xdotool key --window "$box" Escape
  sleep 0.2
done

status=0
for _ in $(seq 300); do kill -0 "$installer_pid" 2>/dev/null || break; sleep 0.1; done
wait "$installer_pid" || status=$?
installer_pid=
cat "$work/log" >&2
[ "${RUN_ONLY:-0}" = 1 ] || echo "screenshots in $out" >&2
exit "$status"
