#!/usr/bin/env bash
# Makes the fuzz targets' seed corpus: with the real arj, small archives of every
# method for fuzz_archive, and for fuzz_packed the packed stream of each entry with
# the three bytes that target expects in front (method, 16-bit size); for the archival
# image readers the small volume and a 1.44 MB floppy as dsktrans converts them, and as
# the advanced TeleDisk kind by the fuzz build's make_advanced_teledisk (beside DIR);
# the demo form
# and small hand-made form files for fuzz_form; the demo artwork and a screenshot for
# fuzz_png; key scripts, argument vectors and
# config blocks for the other three. The files kept in fuzz/regressions/<target>
# (inputs that once failed) are added as they are.
# Usage: fuzz/make_seeds.sh DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
targets="fuzz_archive fuzz_packed fuzz_fat fuzz_inputs fuzz_stamp fuzz_form fuzz_png fuzz_key_script fuzz_host_options fuzz_config_block fuzz_dsk_image fuzz_container fuzz_imagedisk fuzz_teledisk fuzz_copyqm fuzz_cfi fuzz_cpc_dsk"
for t in $targets; do mkdir -p "$out/$t"; done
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

# fuzz_dsk_image: the small volume in each sector-image format dsktrans writes, raw and
# ImageDisk compressed; fuzz_container: the small volume and a set's files in a ZIP, a 7z
# and a compressed tar.
for t in imd tele copyqm cfi; do
  dsktrans -itype raw -otype "$t" small.img "$out/fuzz_dsk_image/small.$t" >/dev/null 2>&1
done
gzip -c small.img > "$out/fuzz_dsk_image/small.img.gz"
xz -c "$out/fuzz_dsk_image/small.imd" > "$out/fuzz_dsk_image/small.imd.xz"
# Each archival reader's own target: the small volume and the 1.44 MB floppy in its
# format, and for TeleDisk one with a comment and the advanced kind of each.
advanced="$(dirname "$out")/make_advanced_teledisk"
for t in imd:fuzz_imagedisk tele:fuzz_teledisk copyqm:fuzz_copyqm cfi:fuzz_cfi dsk:fuzz_cpc_dsk edsk:fuzz_cpc_dsk; do
  dsktrans -itype raw -otype "${t%%:*}" small.img "$out/${t#*:}/small.${t%%:*}" >/dev/null 2>&1
  dsktrans -itype raw -otype "${t%%:*}" floppy.img "$out/${t#*:}/floppy.${t%%:*}" >/dev/null 2>&1
done
dsktrans -itype raw -otype tele -comment 'a seed' small.img commented.td0 >/dev/null 2>&1
"$advanced" "$out/fuzz_teledisk/floppy.tele" "$out/fuzz_teledisk/floppy-advanced.td0"
cp commented.td0 "$out/fuzz_teledisk/"
"$advanced" "$out/fuzz_dsk_image/small.tele" "$out/fuzz_teledisk/small-advanced.td0"
"$advanced" commented.td0 "$out/fuzz_teledisk/commented-advanced.td0"
cp "$out/fuzz_teledisk/small-advanced.td0" "$out/fuzz_dsk_image/"
mkdir -p set/disk1 set/disk2
cp binary set/disk1/SOURCE.001
cp text.txt set/disk1/INSTALL.FRM
cp licence.txt set/disk2/SOURCE.002
zip -qr "$out/fuzz_container/folders.zip" set
zip -q "$out/fuzz_container/image.zip" small.img
7zz a -bd "$out/fuzz_container/image.7z" small.img >/dev/null
tar czf "$out/fuzz_container/set.tar.gz" set

# fuzz_inputs: a byte for the kind (0 archive, 1 volumes, 2 disk set, 3 images), a byte for the
# number of parts, then the archive that is cut into them.
{ printf '\x00\x00'; cat several.arj; } > "$out/fuzz_inputs/archive"
{ printf '\x02\x02'; cat several.arj; } > "$out/fuzz_inputs/disks"
{ printf '\x03\x02'; cat several.arj; } > "$out/fuzz_inputs/images"

# Form files: the demo form; one 16 x 2 image packed as runs, behind a magic in small
# letters; the same with an image count of 0; two images, the last running to the end.
forms=$out/fuzz_form
cp "$top/demo/INSTALL.FRM" "$forms/demo.frm"
zeros() { head -c "$1" /dev/zero; }
u32le() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
image() {  # memory size, 48-byte palette, 16 x 2 bitmap: header as it stands, planes as runs
  u32le 68
  for i in $(seq 16); do printf '\x3f\x20\x00'; done
  printf '\x10\x00\x02\x00\xc4\x0f\xc4\xf0\xc4\x55\xc0\x00\xc4\xaa'
}
form() {  # magic, image count, offsets of the images (each 66 bytes long)
  printf "$1\\x00"; printf "\\x$(printf %02x "$2")\\x00\\x00\\x00"
  for i in $(seq "$3"); do u32le $((1044 + 66 * (i - 1))); done
  zeros $((1024 - 4 * $3))
  for i in $(seq "$3"); do image; done
}
form briskloomfrm1.0 1 1 > "$forms/one.frm"
form BriskLoomFRM1.0 0 1 > "$forms/count0.frm"
form BriskLoomFRM1.0 2 2 > "$forms/two.frm"

# PNG pictures: the demo artwork (indexed, 16 colours) and a screenshot.
cp "$top/demo/artwork.png" "$out/fuzz_png/artwork.png"
cp "$top/docs/screenshots/1-form.png" "$out/fuzz_png/screenshot.png"

# Key scripts: every kind of token, and one refused for each reason.
scripts=$out/fuzz_key_script
printf 'F1 Down "C:\\\\GAME" Enter wait=18 shot=after-copy\nEsc F3\n' > "$scripts/install"
printf 'Shift+Tab ctrl+x ALT+F4 Alt+Shift+Del x ~ Space Bksp PgUp PgDn Home End Ins Left Right Up\n' > "$scripts/keys"
printf '"say \\"hi\\"" F12 wait=0\n' > "$scripts/quoted"
printf 'wait=100000001\n' > "$scripts/long-wait"
printf 'shot=../x\n' > "$scripts/bad-shot"
printf '"open\n' > "$scripts/unclosed"

# Argument vectors, the arguments separated by zero bytes.
args=$out/fuzz_host_options
printf -- '--headless\x00--keys\x00k.txt\x00--drive\x00A=/disks\x00--drive=c=/tmp/c\x00--start-drive\x00c:' > "$args/headless"
printf -- '--fault\x00c:write:2:0\x00--drive-capacity\x00C=0x1000\x00--free-space=C=100,512,4\x00--memory\x00300000' > "$args/tests"
printf -- '--scale=3\x00--fullscreen' > "$args/window"
printf -- '--help' > "$args/help"
printf -- '--screenshot-dir\x00shots' > "$args/shots-alone"

# Config blocks: the delivered one, one whose strings are longer than their buffers,
# and one without a terminator anywhere.
blocks=$out/fuzz_config_block
printf '3493000\x006053298\x00A:\x00C:\\VEXO\x00INSTALL.FRM\x00.frm          \x00' > "$blocks/delivered"
printf '1234567890123\x00-5\x00ABCD\x00C:\\A_VERY_LONG_INSTALL_FOLDER_NAME\x00FORMFILE_NAME_TOO_LONG.FRM\x00' > "$blocks/long"
head -c 54 /dev/zero | tr '\0' 9 > "$blocks/unterminated"

for t in $targets; do
  [ -d "$top/fuzz/regressions/$t" ] && cp "$top/fuzz/regressions/$t"/* "$out/$t/" 2>/dev/null || true
done
