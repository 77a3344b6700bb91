#!/usr/bin/env bash
# A whole installation of the bundled demo game: installs the Debian packages, builds
# everything, makes the demo disk set (three 1.44 MB floppy images, build/demo/A) and
# runs install_vga on it, with drive A: holding the three images (disk 1 in at start) and
# drive C: the folder build/demo/C, emptied first. The disk the installer asks for goes
# into A: when a key is pressed at its prompt.
# With a display it opens the window: press F1 to install, any key at each disk prompt
# and at the closing message (Ctrl+F4 changes the disk by hand). Without one (no DISPLAY or WAYLAND_DISPLAY) it runs
# headless with a key script and writes a screenshot of each stage to build/demo/shots.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
demo=$build/demo

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
BUILD_DIR=$build "$top/scripts/make-demo-disks.sh" "$demo"

rm -rf "$demo/C"
mkdir -p "$demo/C"
drives=(--drive "A=$demo/A/disk1.img" --drive "A=$demo/A/disk2.img" --drive "A=$demo/A/disk3.img"
        --drive "C=$demo/C" --start-drive A)

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "F1 installs into C:\\VEXO ($demo/C/VEXO); a key at each disk prompt goes on." >&2
  "$build/bin/install_vga" "${drives[@]}"
else
  shots=$demo/shots
  rm -rf "$shots"
  mkdir -p "$shots"
  # The form, F1, the prompts for disks 2 and 3, the closing message, a key to leave.
  cat > "$demo/keys.txt" <<'KEYS'
shot=1-form F1
shot=2-disk-2-prompt Enter
shot=3-disk-3-prompt Enter
shot=4-installed Enter
KEYS
  "$build/bin/install_vga" --headless --keys "$demo/keys.txt" --screenshot-dir "$shots" "${drives[@]}"
  echo "screenshots of each stage in $shots" >&2
fi
echo "installed files in $demo/C/VEXO:" >&2
ls -l "$demo/C/VEXO" >&2 || true
