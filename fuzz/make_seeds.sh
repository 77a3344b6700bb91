#!/usr/bin/env bash
# Makes the fuzz targets' seed corpus with the real arj: small archives of every
# method for fuzz_archive, and for fuzz_packed the packed stream of each entry with
# the three bytes that target expects in front (method, 16-bit size).
# Usage: fuzz/make_seeds.sh DIR
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out/fuzz_archive" "$out/fuzz_packed" "$out/fuzz_inputs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Small inputs that give literals, short and long matches, and runs.
printf 'abracadabra abracadabra abracadabra\n' > text.txt
head -c 3000 /usr/share/common-licenses/GPL-3 > licence.txt
head -c 1500 /dev/zero | tr '\0' a > runs.txt
head -c 2000 /bin/sh > binary
printf 'x' > one
: > empty

u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

for m in 0 1 2 3 4; do
  for f in text.txt licence.txt runs.txt binary one empty; do
    arj a -m"$m" -i -y "a$m-$f.arj" "$f" >/dev/null
    cp "a$m-$f.arj" "$out/fuzz_archive/"
    # Main header: id, size, header, CRC, extended size; then the entry's header.
    a="a$m-$f.arj"
    entry=$((4 + $(u16 "$a" 2) + 4 + 2))
    size=$(u16 "$a" $((entry + 2)))
    method=$(byte "$a" $((entry + 4 + 5)))
    packed=$(u32 "$a" $((entry + 4 + 12)))
    original=$(u32 "$a" $((entry + 4 + 16)))
    data=$((entry + 4 + size + 4 + 2))
    if [ "$method" -ge 1 ] && [ "$packed" -gt 0 ]; then
      {
        printf "\\x$(printf %02x $((method - 1)))"
        printf "\\x$(printf %02x $((original & 255)))\\x$(printf %02x $((original >> 8 & 255)))"
        tail -c +$((data + 1)) "$a" | head -c "$packed"
      } > "$out/fuzz_packed/m$method-$f"
    fi
  done
done
arj a -m1 -i -y several.arj text.txt licence.txt runs.txt binary one empty >/dev/null
cp several.arj "$out/fuzz_archive/"

# fuzz_fat: a small FAT12 volume with a sub-folder, a long name and a file of several
# clusters, and the first 40 KB of a 1.44 MB one (the reader takes cut images).
mkdir -p "$out/fuzz_fat"
mkfs.fat -C -n SEED small.img 64 >/dev/null
mformat -C -i floppy.img -f 1440 -v SEED ::
for img in small.img floppy.img; do
  mmd -i "$img" ::SUB
  mcopy -i "$img" text.txt ::SUB/X.TXT
  mcopy -i "$img" licence.txt "::A long name.txt"
  mcopy -i "$img" binary ::SOURCE.001
done
cp small.img "$out/fuzz_fat/"
head -c 40960 floppy.img > "$out/fuzz_fat/floppy-cut.img"

# fuzz_inputs: a byte for the kind (0 archive, 1 volumes, 2 disk set), a byte for the
# number of parts, then the archive that is cut into them.
{ printf '\x00\x00'; cat several.arj; } > "$out/fuzz_inputs/archive"
{ printf '\x02\x02'; cat several.arj; } > "$out/fuzz_inputs/disks"
