#!/usr/bin/env bash
# Archival images: the decoding speed of each reader on a 1.44 MB disk (a third of it
# noise) as dsktrans writes it in ImageDisk, TeleDisk, CopyQM and CFI, and as the
# advanced TeleDisk kind that our writer makes, with the target of 100 MB/s; then the
# installer reading ZIPs of 300 and 1,200 small ImageDisk images at start, whose time
# may grow at most 10 times for the 4 times as many members. Prints the figures; exits 1
# when one misses its target.
# Usage: bench/archival_images_bench.sh [RUNS]    (default 11 runs per reader)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-11}
build=${BENCH_BUILD_DIR:-$top/build-bench}
work=${BENCH_WORK_DIR:-$build/archival-work}

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target install_vga media_lib common_lib disk_set_lib >/dev/null
rm -rf "$work"
mkdir -p "$work"
cd "$work"
c++ -O2 -std=c++17 -I"$top" -I"$top/tests" -o readers_bench "$top/bench/archival_readers_bench.cpp" \
  "$build/libmedia_lib.a" "$build/libcommon_lib.a" "$build/libdisk_set_lib.a"
c++ -O2 -std=c++17 -I"$top" -I"$top/tests" -o make_advanced_teledisk "$top/fuzz/make_advanced_teledisk.cpp" \
  "$top/tests/support/teledisk_advanced.cpp" "$build/libmedia_lib.a" "$build/libcommon_lib.a"

mformat -C -i disk.img -f 1440 ::
head -c 480000 /dev/urandom > noise.bin
mcopy -i disk.img noise.bin ::NOISE.BIN
for t in imd tele copyqm cfi; do dsktrans -itype raw -otype "$t" disk.img "disk.$t" >/dev/null 2>&1; done
./make_advanced_teledisk disk.tele disk.td0
status=0
echo "== reader speed (MB/s of raw image, median of $runs; target at least 100)"
while read -r file speed; do
  printf '%-12s %8.1f\n' "$file" "$speed"
  awk -v s="$speed" 'BEGIN { exit !(s >= 100) }' || status=1
done < <(./readers_bench "$runs" disk.imd disk.tele disk.td0 disk.copyqm disk.cfi)

echo "== a ZIP of small ImageDisk images read at start (F3 at the form)"
mformat -C -i small.img -f 160 ::
dsktrans -itype raw -otype imd small.img small.imd >/dev/null 2>&1
echo F3 > keys.txt
declare -A seconds
for n in 300 1200; do
  mkdir "m$n"
  for i in $(seq "$n"); do cp small.imd "m$n/d$i.imd"; done
  (cd "m$n" && zip -q "../m$n.zip" ./*.imd)
  line=$(/usr/bin/time -f "%e %M" "$build/bin/install_vga" --headless --keys keys.txt --drive "A=$work/m$n.zip" \
         --drive "C=$work" 2>&1 >/dev/null | tail -1)
  seconds[$n]=${line% *}
  printf '%5d members: %s s, %s KB at most\n' "$n" "${line% *}" "${line#* }"
done
ratio=$(awk -v a="${seconds[300]}" -v b="${seconds[1200]}" 'BEGIN { print (a > 0 ? b / a : 1) }')
printf 'ratio 1,200 / 300: %.2f (target at most 10)\n' "$ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 10) }' || status=1
exit $status
