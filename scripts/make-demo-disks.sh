#!/usr/bin/env bash
# Makes the demo disk set: generates the demo game's files, packs them with the real arj
# tool (methods 0 to 4 mixed) and splits the archive with mkdisks over 1.44 MB floppy
# images, OUTDIR/A/disk1.img to disk3.img, the form file on disk 1. The same disks' files,
# copied out of the images with mtools, go to OUTDIR/disks (Source.NNN and INSTALL.FRM),
# for a drive that is a folder. The set matches the installer's built-in config block: an
# archive of 3,493,000 bytes on the disks that unpacks to 6,053,298 bytes.
# Usage: scripts/make-demo-disks.sh [OUTDIR]   (default build/demo)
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
for tool in arj mcopy; do
  command -v $tool >/dev/null || { echo "make-demo-disks: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

files="$out/files"
rm -rf "$files" "$out/A" "$out/disks" "$out/demo.arj"
mkdir -p "$files" "$out/A" "$out/disks"
"$build/bin/demofiles" "$files" > "$out/methods.txt"
# Fixed dates, so the archive is the same from run to run.
touch -d "1995-06-01 12:00:00" "$files"/*
(
  cd "$files"
  while read -r method name; do
    arj a -m"$method" -y "$out/demo.arj" "$name" >/dev/null
  done < "$out/methods.txt"
)
sizes=$("$build/bin/mkdisks" "$out/demo.arj" "$out/A" --images --form "$top/demo/INSTALL.FRM" \
          --label VEXO --archive-size "$archive_size")
echo "$sizes"
if ! grep -qx "archive_size $archive_size" <<<"$sizes" ||
   ! grep -qx "unpacked_size $unpacked_size" <<<"$sizes"; then
  echo "make-demo-disks: the set does not match the config block ($archive_size, $unpacked_size)" >&2
  exit 1
fi
for image in "$out"/A/disk*.img; do
  mcopy -n -m -i "$image" '::*' "$out/disks/"
done
echo "demo disk images in $out/A, their files in $out/disks"
