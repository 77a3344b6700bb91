#!/usr/bin/env bash
# Extraction benchmark: the same arj-made archives (methods 0-4 over a corpus of about
# 6 MB of this machine's own text and binaries) extracted by extract_arj, arj, 7-Zip
# and unar in one run. Checks that every output is identical to the corpus, then
# prints per tool and method: median wall time, MB/s of output, instructions per
# output byte (valgrind callgrind), host calls (strace -f -c: system calls of the whole
# run), and extract_arj's ratios against each peer. Then a big archive (arj -m1 of
# about 80 MB of this machine's libraries and documents, over a thousand files):
# extract_arj on one, two, four threads and one per core against 7-Zip.
# Usage: bench/extract_bench.sh [RUNS]    (default 10 timed runs per case)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
build=${BENCH_BUILD_DIR:-$top/build-bench}
work=${BENCH_WORK_DIR:-$build/bench-work}

need=()
for p in arj 7zip unar valgrind hyperfine strace; do dpkg -s "$p" >/dev/null 2>&1 || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${need[@]}" </dev/null
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target extract_arj >/dev/null
extract_arj=$build/bin/extract_arj

# The corpus: about 3 MB of real text from /usr/share, joined into files of about
# 250 KB, and about 3 MB of real programs from /usr/bin, whole, under plain DOS
# names. Few, large files keep per-file costs (creating a file, drawing its name)
# from hiding the decoding.
rm -rf "$work"
mkdir -p "$work/corpus"
mapfile -t texts < <(find /usr/share/common-licenses /usr/share/doc /usr/share/perl* /usr/share/cmake* \
  -type f \( -name '*.txt' -o -name 'copyright' -o -name '*.pm' -o -name '*.cmake' -o -name 'GPL*' \) \
  -size -400k 2>/dev/null | LC_ALL=C sort)
n=0 total=0 chunk=
for f in "${texts[@]}"; do
  [ -r "$f" ] || continue
  if [ -z "$chunk" ] || [ "$(stat -c %s "$chunk")" -ge 250000 ]; then
    [ "$total" -lt 3000000 ] || break
    n=$((n + 1))
    chunk=$(printf '%s/corpus/T%04d.TXT' "$work" "$n")
  fi
  cat "$f" >> "$chunk"
  total=$((total + $(stat -c %s "$f")))
done
# Copies whole readable files, in order, to DEST/PREFIX0001.EXT, ... until about
# LIMIT bytes are copied; sets copied to their count.
copy_whole_files() {
  local dest=$1 prefix=$2 ext=$3 limit=$4 f total=0
  shift 4
  copied=0
  for f in "$@"; do
    [ -r "$f" ] && [ "$total" -lt "$limit" ] || continue
    copied=$((copied + 1))
    cp "$f" "$(printf '%s/%s%05d.%s' "$dest" "$prefix" "$copied" "$ext")"
    total=$((total + $(stat -c %s "$f")))
  done
}
mapfile -t programs < <(find /usr/bin -maxdepth 1 -type f -size +64k -size -700k 2>/dev/null | LC_ALL=C sort)
copy_whole_files "$work/corpus" B BIN 3000000 "${programs[@]}"
corpus_bytes=$(du -cb "$work"/corpus/* | tail -1 | cut -f1)
corpus_files=$(ls "$work/corpus" | wc -l)
echo "corpus: $corpus_files files, $corpus_bytes bytes"

for m in 0 1 2 3 4; do
  (cd "$work/corpus" && arj a -m$m -i -y "$work/m$m.arj" ./* >/dev/null)
done

# The command line of each tool for archive $1 into folder $2.
command_of() {
  case $1 in
    extract_arj) echo "$extract_arj $2 $3 >/dev/null" ;;
    arj) echo "arj x -y -i $2 $3/ >/dev/null" ;;
    7zz) echo "7zz x -y -o$3 $2 >/dev/null" ;;
    unar) echo "unar -q -f -D -o $3 $2 >/dev/null" ;;
  esac
}

tools=(extract_arj arj 7zz unar)
declare -A wall ipb calls
out=$work/out
for m in 0 1 2 3 4; do
  archive=$work/m$m.arj
  for t in "${tools[@]}"; do
    cmd=$(command_of "$t" "$archive" "$out")
    rm -rf "$out" && mkdir -p "$out"
    (cd "$out" && eval "$cmd" 2>/dev/null) || true
    if ! diff -r "$work/corpus" "$out" >/dev/null 2>&1; then
      # Our own extractor must give the corpus back; a peer that does not is reported
      # and left out of the comparison.
      [ "$t" != extract_arj ] || { echo "FAIL: extract_arj on method $m" >&2; exit 1; }
      bad=$( (diff -rq "$work/corpus" "$out" 2>&1 || true) | wc -l)
      echo "note: $t does not give the corpus back from method $m ($bad files differ or are missing)"
      wall[$t,$m]=failed
      ipb[$t,$m]=failed
      calls[$t,$m]=failed
      continue
    fi
    hyperfine --style none --warmup 1 --runs "$runs" --prepare "rm -rf $out && mkdir -p $out" \
      --export-csv "$work/time.csv" "cd $out && $cmd" >/dev/null 2>&1
    wall[$t,$m]=$(awk -F, 'NR == 2 { print $4 }' "$work/time.csv")
    rm -rf "$out" && mkdir -p "$out"
    ir=$(cd "$out" && eval "valgrind --tool=callgrind --trace-children=no --callgrind-out-file=$work/cg.out ${cmd% >/dev/null}" 2>&1 >/dev/null |
         sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    ipb[$t,$m]=$(awk -v ir="$ir" -v n="$corpus_bytes" 'BEGIN { printf "%.1f", ir / n }')
    rm -rf "$out" && mkdir -p "$out"
    (cd "$out" && eval "strace -f -c -o $work/strace.txt ${cmd% >/dev/null}" >/dev/null 2>&1) || true
    calls[$t,$m]=$(awk '$NF == "total" { print $4 }' "$work/strace.txt")
  done
done

printf '\n%-12s %-7s %12s %10s %12s %11s\n' tool method "median ms" "MB/s" "instr/byte" "host calls"
for m in 0 1 2 3 4; do
  for t in "${tools[@]}"; do
    if [ "${wall[$t,$m]}" = failed ]; then
      printf '%-12s %-7s %12s %10s %12s %11s\n' "$t" "$m" failed - - -
      continue
    fi
    awk -v t="$t" -v m="$m" -v w="${wall[$t,$m]}" -v i="${ipb[$t,$m]}" -v c="${calls[$t,$m]}" -v n="$corpus_bytes" \
      'BEGIN { printf "%-12s %-7s %12.1f %10.1f %12s %11s\n", t, m, w * 1000, n / w / 1e6, i, c }'
  done
done

printf '\nextract_arj against each peer (time ratio: extract_arj / peer; instruction and host-call ratios the same)\n'
printf '%-7s %-6s %12s %14s %14s\n' method peer "time ratio" "instr ratio" "calls ratio"
for m in 0 1 2 3 4; do
  for t in arj 7zz unar; do
    [ "${wall[$t,$m]}" != failed ] || continue
    awk -v m="$m" -v t="$t" -v a="${wall[extract_arj,$m]}" -v b="${wall[$t,$m]}" \
        -v ia="${ipb[extract_arj,$m]}" -v ib="${ipb[$t,$m]}" \
        -v ca="${calls[extract_arj,$m]}" -v cb="${calls[$t,$m]}" \
      'BEGIN { printf "%-7s %-6s %12.2f %14.2f %14.2f\n", m, t, a / b, ia / ib, ca / cb }'
  done
done

# The big archive: whole files from /usr/lib and /usr/share/doc, about 80 MB, the
# entries decoded side by side.
mkdir -p "$work/big"
mapfile -t big_files < <(find /usr/lib/x86_64-linux-gnu /usr/share/doc -type f -size +4k -size -4M 2>/dev/null | LC_ALL=C sort)
copy_whole_files "$work/big" F DAT 80000000 "${big_files[@]}"
(cd "$work/big" && arj a -m1 -i -y "$work/big.arj" ./* >/dev/null)
big_bytes=$(du -cb "$work"/big/* | tail -1 | cut -f1)
echo
echo "big archive: $copied files, $big_bytes bytes, $(stat -c %s "$work/big.arj") packed (method 1)"
rm -rf "$out" && mkdir -p "$out"
(cd "$out" && "$extract_arj" "$work/big.arj" . >/dev/null)
diff -r "$work/big" "$out" >/dev/null || { echo "FAIL: extract_arj on the big archive" >&2; exit 1; }
cores=$(nproc)
declare -A big_wall
big_cases=("extract_arj -T 1" "extract_arj -T 2" "extract_arj -T 4" "extract_arj (default, $cores cores)" "7zz")
for case in "${big_cases[@]}"; do
  case $case in
    7zz) cmd="7zz x -y -o$out $work/big.arj >/dev/null" ;;
    *default*) cmd="$extract_arj $work/big.arj $out >/dev/null" ;;
    *) cmd="$extract_arj ${case#extract_arj } $work/big.arj $out >/dev/null" ;;
  esac
  hyperfine --style none --warmup 1 --runs "$runs" --prepare "rm -rf $out && mkdir -p $out" \
    --export-csv "$work/time.csv" "$cmd" >/dev/null 2>&1
  big_wall[$case]=$(awk -F, 'NR == 2 { print $4 }' "$work/time.csv")
done
printf '%-32s %12s %10s %12s\n' case "median ms" "MB/s" "of 7zz"
for case in "${big_cases[@]}"; do
  awk -v c="$case" -v w="${big_wall[$case]}" -v z="${big_wall[7zz]}" -v n="$big_bytes" \
    'BEGIN { printf "%-32s %12.1f %10.1f %12.2f\n", c, w * 1000, n / w / 1e6, w / z }'
done
