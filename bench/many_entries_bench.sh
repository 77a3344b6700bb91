#!/usr/bin/env bash
# Many-entries benchmark: arj-made archives of 15,000, 30,000 and 60,000 empty entries
# extracted into an empty folder by extract_arj, once as an archiver (stored paths) and
# once as the installer does (--installer: every entry through the DOS layer's create,
# write and close). Creating a file must not cost more as the folder fills: the target is
# 60,000 entries in at most 4.5 times the time of 15,000 (the entries alone are 4 times
# as many) in both ways. Prints the median wall time of each and the ratios; exits 1 when
# a ratio is over the target.
# Usage: bench/many_entries_bench.sh [RUNS]    (default 3 timed runs per size)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
build=${BENCH_BUILD_DIR:-$top/build-bench}
work=${BENCH_WORK_DIR:-$build/many-entries-work}

dpkg -s arj >/dev/null 2>&1 || {
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq arj </dev/null
}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target extract_arj >/dev/null
extract_arj=$build/bin/extract_arj

rm -rf "$work"
mkdir -p "$work"
# Median wall time in seconds of extracting archive $1 ($2 entries) into a fresh folder,
# the way $3 says: "paths" or "installer".
median_extract() {
  local times=() start end out
  for _ in $(seq "$runs"); do
    out=$work/out
    rm -rf "$out"
    mkdir "$out"
    start=$(date +%s.%N)
    if [ "$3" = installer ]; then
      "$extract_arj" --installer "$1" "$out" >/dev/null
    else
      "$extract_arj" "$1" "$out" >/dev/null
    fi
    end=$(date +%s.%N)
    [ "$(ls "$out" | wc -l)" -eq "$2" ] || { echo "extract_arj left $(ls "$out" | wc -l) of $2 files" >&2; exit 1; }
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p"
}

declare -A seconds
counts=(15000 30000 60000)
for count in "${counts[@]}"; do
  mkdir "$work/in$count"
  (cd "$work/in$count" && for i in $(seq 1 "$count"); do : > "$(printf 'E%05d.DAT' "$i")"; done)
  # arj's own wildcard, not the shell's: arj is slow with thousands of arguments.
  (cd "$work/in$count" && arj a -i -y "$work/e$count.arj" '*.*' >/dev/null)
  rm -rf "$work/in$count"
  for way in paths installer; do
    seconds[$way$count]=$(median_extract "$work/e$count.arj" "$count" "$way")
    printf '%6d entries, %-9s %.3f s\n' "$count" "$way:" "${seconds[$way$count]}"
  done
done
status=0
for way in paths installer; do
  ratio=$(awk -v a="${seconds[${way}15000]}" -v b="${seconds[${way}60000]}" 'BEGIN { print b / a }')
  printf '%s: ratio 60,000 / 15,000: %.2f (target at most 4.5)\n' "$way" "$ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r <= 4.5) }' || status=1
done
exit $status
