#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs them, all at once, each over its corpus.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]   (default 60, every target)
# FUZZ_JOBS=N runs N fuzzing processes for each target (libFuzzer's -fork=N; default 1).
# The seed corpus is made in the build folder (by the real arj for the archives); what a
# run learns stays in <build>/corpus/<target>, crashes in <build>/crashes, each target's
# output in <build>/<target>.log. The targets run in the build folder, and a sanitizer
# report written anywhere by them or a process they start goes to <build>/reports: the
# run fails when a target fails or any report was written.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_archive fuzz_packed fuzz_fat fuzz_inputs fuzz_stamp fuzz_form
                                     fuzz_png fuzz_key_script fuzz_host_options fuzz_config_block
                                     fuzz_dsk_image fuzz_container fuzz_imagedisk fuzz_teledisk
                                     fuzz_copyqm fuzz_cfi fuzz_cpc_dsk)

CC=clang CXX=clang++ cmake -S "$top/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" make_advanced_teledisk >/dev/null

"$top/fuzz/make_seeds.sh" "$build/seeds"
mkdir -p "$build/crashes"
rm -rf "$build/reports"
mkdir -p "$build/reports"
export ASAN_OPTIONS="log_path=$build/reports/asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="log_path=$build/reports/ubsan${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
fork=()
[ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  case $t in
    fuzz_config_block) max_len=54 ;;
    fuzz_key_script | fuzz_host_options) max_len=4096 ;;
    *) max_len=70000 ;;
  esac
  # The targets' own output (usage texts, refusals) is closed off; libFuzzer's and the
  # sanitizers' reports still reach the log.
  "$build/$t" "${fork[@]}" -max_total_time="$seconds" -max_len=$max_len -timeout=20 -rss_limit_mb=2048 \
      -close_fd_mask=3 -artifact_prefix="$build/crashes/$t-" -print_final_stats=1 \
      "$build/corpus/$t" "$build/seeds/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
echo "== ${#targets[@]} targets, ${seconds}s each, $jobs process(es) each"
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}" || status=1
  echo "== $t"
  # The last status line tells the executions (a forked run prints no DONE line).
  grep -E "^#[0-9]+" "$build/$t.log" | tail -1 || true
  grep -E "^stat::peak_rss_mb|ERROR|SUMMARY|Test unit written|CRASH" "$build/$t.log" || true
done
reports=$(find "$build/reports" -type f | sort)
if [ -n "$reports" ]; then
  echo "== sanitizer reports:"
  for r in $reports; do echo "$r"; grep -E "ERROR|SUMMARY" "$r" | head -3; done
  status=1
fi
exit $status
