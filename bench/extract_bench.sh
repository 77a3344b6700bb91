#!/usr/bin/env bash
# Extraction benchmark: the same arj-made archives (methods 0-4 over a corpus of about
# 6 MB of this machine's own text and binaries) extracted by extract_arj, arj, 7-Zip
# and unar in one run. Checks that every output is identical to the corpus, then
# prints per tool and method: median wall time, MB/s of output, instructions per
# output byte (valgrind callgrind), host calls (strace -f -c: system calls of the whole
# run), and extract_arj's ratios against each peer. Then four more archives, each
# extracted by extract_arj (default, and on one, two and four threads) against 7-Zip
# and arj, with extract_arj's peak memory: a big archive (arj -m1 of about 80 MB of
# this machine's libraries and documents, over a thousand files), many small files
# (20,000 pieces of about 1.5 KB of text), one huge entry (200 MiB) and a
# multi-volume set (the first corpus in volumes of 1 MB).
# Usage: bench/extract_bench.sh [RUNS]    (default 10 timed runs per case)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
build=${BENCH_BUILD_DIR:-$top/build-bench}
work=${BENCH_WORK_DIR:-$build/bench-work}

need=()
for p in arj 7zip unar valgrind hyperfine strace time; do dpkg -s "$p" >/dev/null 2>&1 || need+=("$p"); done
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
# The output goes to a RAM file system where there is one, so that the disk's own
# pace does not hide the tools'.
out=$work/out
[ -d /dev/shm ] && out=/dev/shm/extract-bench-out.$$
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

# Extracts archive $2 (folder of the expected files $3) with each case after the
# first three arguments against 7zz and arj; prints median wall time, MB/s, the ratio
# to 7-Zip and, for extract_arj, its peak memory. $1 names the archive. A peer that
# cannot read the archive is told and left out.
compare() {
  local label=$1 archive=$2 expected=$3 bytes case cmd t
  shift 3
  bytes=$(du -cb "$expected" | tail -1 | cut -f1)
  echo
  echo "$label: $(find "$expected" -type f | wc -l) files, $bytes bytes, $(du -cb "${archive%.arj}".[aA]* | tail -1 | cut -f1) packed"
  declare -A case_wall=() case_memory=()
  for case in "$@" 7zz arj; do
    case $case in
      7zz) cmd="7zz x -y -o$out $archive" ;;
      arj) cmd="arj x -y -i -v $archive $out/" ;;
      default) cmd="$extract_arj $archive $out" ;;
      *) cmd="$extract_arj $case $archive $out" ;;
    esac
    rm -rf "$out" && mkdir -p "$out"
    (cd "$out" && eval "$cmd" >/dev/null 2>&1) || true
    if ! diff -r "$expected" "$out" >/dev/null 2>&1; then
      [ "$case" = 7zz ] || [ "$case" = arj ] || { echo "FAIL: extract_arj $case on $label" >&2; exit 1; }
      echo "note: $case does not give $label back"
      case_wall[$case]=failed
      continue
    fi
    hyperfine --style none --warmup 1 --runs "$runs" --prepare "rm -rf $out && mkdir -p $out" \
      --export-csv "$work/time.csv" "cd $out && $cmd >/dev/null" >/dev/null 2>&1
    case_wall[$case]=$(awk -F, 'NR == 2 { print $4 }' "$work/time.csv")
    case $case in
      7zz|arj) case_memory[$case]=- ;;
      *) rm -rf "$out" && mkdir -p "$out"
         case_memory[$case]=$( (cd "$out" && /usr/bin/time -f %M sh -c "$cmd >/dev/null 2>&1") 2>&1 | tail -1)
         case_memory[$case]=$(awk -v k="${case_memory[$case]}" 'BEGIN { printf "%.1f MB", k / 1024 }') ;;
    esac
  done
  printf '%-26s %12s %10s %10s %12s\n' case "median ms" "MB/s" "of 7zz" "peak memory"
  for case in "$@" 7zz arj; do
    [ "${case_wall[$case]}" != failed ] || continue
    t=$case
    [ "$case" = default ] && t="extract_arj (default)"
    [[ "$case" = -* ]] && t="extract_arj $case"
    awk -v c="$t" -v w="${case_wall[$case]}" -v z="${case_wall[7zz]}" -v n="$bytes" -v m="${case_memory[$case]}" \
      'BEGIN { r = z == "failed" ? "-" : sprintf("%.2f", w / z)
               printf "%-26s %12.1f %10.1f %10s %12s\n", c, w * 1000, n / w / 1e6, r, m }'
  done
}
threads=(default "-T 1" "-T 2" "-T 4")

# The big archive: whole files from /usr/lib and /usr/share/doc, about 80 MB.
mkdir -p "$work/big"
mapfile -t big_files < <(find /usr/lib/x86_64-linux-gnu /usr/share/doc -type f -size +4k -size -4M 2>/dev/null | LC_ALL=C sort)
copy_whole_files "$work/big" F DAT 80000000 "${big_files[@]}"
(cd "$work/big" && arj a -m1 -i -y "$work/big.arj" ./* >/dev/null)
compare "big archive (method 1)" "$work/big.arj" "$work/big" "${threads[@]}"

# Many small files: up to 30 MB of this machine's text cut into pieces of 1,500 bytes
# (about 20,000). head ends the reading early, which the pipe's status ignores.
mkdir -p "$work/small"
{ find /usr/share/doc /usr/share/common-licenses /usr/share/perl* -type f -size -400k \( -name '*.txt' -o -name 'copyright' -o -name '*.pm' \) \
  2>/dev/null | LC_ALL=C sort | while read -r f; do cat "$f"; done | head -c 30000000 |
  (cd "$work/small" && split -b 1500 -a 5 -d - S); } || true
(cd "$work/small" && arj a -m1 -i -y "$work/small.arj" ./* >/dev/null)
compare "many small files (method 1)" "$work/small.arj" "$work/small" "${threads[@]}"

# One huge entry: 200 MiB of this machine's libraries, joined.
mkdir -p "$work/huge"
{ find /usr/lib/x86_64-linux-gnu -type f -size +64k 2>/dev/null | LC_ALL=C sort | while read -r f; do cat "$f"; done |
  head -c $((200 << 20)) >"$work/huge/HUGE.DAT"; } || true
(cd "$work/huge" && arj a -m1 -i -y "$work/huge.arj" HUGE.DAT >/dev/null)
compare "one huge entry (method 1)" "$work/huge.arj" "$work/huge" default "-T 1"

# A multi-volume set: the first corpus in volumes of 1 MB (7-Zip reads no ARJ volumes).
(cd "$work/corpus" && arj a -m1 -v1000k -i -y "$work/vol.arj" ./* >/dev/null)
compare "multi-volume set (method 1)" "$work/vol.arj" "$work/corpus" default "-T 1"
rm -rf "$out"
