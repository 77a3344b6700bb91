#!/usr/bin/env bash
# Makes the demo disk set: generates the demo game's files, packs them with the real arj
# tool (methods 0 to 4 mixed), splits the archive over 1.44 MB disks with mkdisks and puts
# the form file beside them. The set matches the installer's built-in config block: an
# archive of 3,493,000 bytes on the disks that unpacks to 6,053,298 bytes.
# Usage: scripts/make-demo-disks.sh [OUTDIR]   (default build/demo; the disks go to OUTDIR/A)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${1:-$build/demo}
archive_size=3493000
unpacked_size=6053298

if [ ! -x "$build/bin/demofiles" ] || [ ! -x "$build/bin/mkdisks" ]; then
  cmake -S "$top" -B "$build" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target demofiles mkdisks
fi
command -v arj >/dev/null || { echo "make-demo-disks: arj is missing (scripts/install-deps.sh)" >&2; exit 1; }

files="$out/files"
rm -rf "$files" "$out/A" "$out/demo.arj"
mkdir -p "$files" "$out/A"
"$build/bin/demofiles" "$files" > "$out/methods.txt"
# Fixed dates, so the archive is the same from run to run.
touch -d "1995-06-01 12:00:00" "$files"/*
(
  cd "$files"
  while read -r method name; do
    arj a -m"$method" -y "$out/demo.arj" "$name" >/dev/null
  done < "$out/methods.txt"
)
sizes=$("$build/bin/mkdisks" "$out/demo.arj" "$out/A" --archive-size "$archive_size")
echo "$sizes"
if ! grep -qx "archive_size $archive_size" <<<"$sizes" ||
   ! grep -qx "unpacked_size $unpacked_size" <<<"$sizes"; then
  echo "make-demo-disks: the set does not match the config block ($archive_size, $unpacked_size)" >&2
  exit 1
fi
cp "$top/demo/INSTALL.FRM" "$out/A/"
echo "demo disks in $out/A"
