#!/usr/bin/env bash
# Many-entries benchmark: arj-made archives of 5,000 and 20,000 empty entries extracted
# by extract_arj into an empty folder. Creating a file must not cost more as the folder
# fills: the target is 20,000 entries in at most 5 times the time of 5,000 (the entries
# alone are 4 times as many). Prints the median wall time of each and the ratio; exits
# 1 when the ratio is over the target.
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
# Median wall time in seconds of extracting archive $1 into a fresh folder.
median_extract() {
  local times=() start end out
  for _ in $(seq "$runs"); do
    out=$work/out
    rm -rf "$out"
    mkdir "$out"
    start=$(date +%s.%N)
    "$extract_arj" "$1" "$out" >/dev/null
    end=$(date +%s.%N)
    [ "$(ls "$out" | wc -l)" -eq "$2" ] || { echo "extract_arj left $(ls "$out" | wc -l) of $2 files" >&2; exit 1; }
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(( (runs + 1) / 2 ))p"
}

declare -A seconds
for count in 5000 20000; do
  mkdir "$work/in$count"
  (cd "$work/in$count" && for i in $(seq 1 "$count"); do : > "$(printf 'E%05d.DAT' "$i")"; done)
  # arj's own wildcard, not the shell's: arj is slow with thousands of arguments.
  (cd "$work/in$count" && arj a -i -y "$work/e$count.arj" '*.*' >/dev/null)
  seconds[$count]=$(median_extract "$work/e$count.arj" "$count")
  printf '%6d entries: %.3f s\n' "$count" "${seconds[$count]}"
done
ratio=$(awk -v a="${seconds[5000]}" -v b="${seconds[20000]}" 'BEGIN { print b / a }')
printf 'ratio 20,000 / 5,000: %.2f (target at most 5)\n' "$ratio"
awk -v r="$ratio" 'BEGIN { exit !(r <= 5) }'
