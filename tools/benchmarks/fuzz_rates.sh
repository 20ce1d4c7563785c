#!/usr/bin/env bash
# Inputs a second of fuzz targets, each run alone from its seeds and kept
# inputs (with the flags scripts/fuzz.sh gives, and a fixed seed so that
# runs can be set side by side), in a scratch corpus that goes afterwards.
# Usage: fuzz_rates.sh [--replay] [SECONDS] [TARGET...]; default 30 s for
# mail_file, read_marks and qwk_packet. With --replay the corpus the run
# leaves (seeds and inputs kept) is then run again by the target alone,
# with no fuzzing between inputs: the time of an input of the target's own,
# set beside the rate. The
# fuzz build is made as fuzz.sh makes it (TAVRIN_FUZZ_BUILT=1 takes the one
# there is).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${TAVRIN_FUZZ_BUILD:-$root/build-fuzz}
replay=
if [ "${1:-}" = "--replay" ]; then
  replay=1
  shift
fi
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(mail_file read_marks qwk_packet)

command -v clang++ >/dev/null 2>&1 || { echo "fuzz_rates.sh: clang++ is needed" >&2; exit 1; }
if [ -z "${TAVRIN_FUZZ_BUILT:-}" ]; then
  CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON -DTAVRIN_TESTS=OFF >/dev/null
  ninja -C "$build" -j"${TAVRIN_JOBS:-6}" >/dev/null
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}
# As fuzz.sh: on tmpfs when there is one.
tmp_base=${TMPDIR:-}
if [ -z "$tmp_base" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp_base=/dev/shm; fi
tmp_base=${tmp_base:-/tmp}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $seconds s a target; target 2000 inputs a second"
for name in "${targets[@]}"; do
  work=$(mktemp -d "$tmp_base/tavrin-fuzz-rate.XXXXXX")
  mkdir -p "$work/corpus" "$work/tmp"
  for d in "$root/tests/fuzz/corpus/$name" "$root/tests/fuzz/regressions/$name"; do
    [ -d "$d" ] && cp -r "$d/." "$work/corpus/"
  done
  status=0
  (cd "$work" && TMPDIR="$work/tmp" "$build/tests/fuzz/fuzz_$name" -seed=1 -timeout=10 -rss_limit_mb=2048 \
      -max_len=16384 -print_final_stats=1 -max_total_time="$seconds" -dict="$root/tests/fuzz/$name.dict" \
      -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1) || status=$?
  rate=$(awk '/^stat::average_exec_per_sec/ { print $2 }' "$work/log")
  runs=$(awk '/^stat::number_of_executed_units/ { print $2 }' "$work/log")
  if [ "$status" != 0 ]; then
    tail -n 30 "$work/log" >&2
    rm -rf "$work"
    echo "fuzz_rates.sh: $name failed" >&2
    exit 1
  fi
  printf '%-14s %6s inputs a second (%s inputs)\n' "$name" "$rate" "$runs"
  if [ -n "$replay" ]; then
    # Each input run 4 and then 16 times: the difference leaves out
    # the program's start and the reading of the files.
    kept=("$work"/corpus/*)
    timed() {
      local start=$(date +%s%N)
      (cd "$work" && TMPDIR="$work/tmp" "$build/tests/fuzz/fuzz_$name" -runs="$1" "${kept[@]}" >/dev/null 2>&1)
      echo $(( $(date +%s%N) - start ))
    }
    few=$(timed 4)
    many=$(timed 16)
    per=$(( (many - few) / (12 * ${#kept[@]}) / 1000 ))
    [ "$per" -gt 0 ] || per=1
    printf '%-14s %6s inputs a second by the target alone (%s us an input, over the %s of its corpus)\n' \
      "" "$(( 1000000 / per ))" "$per" "${#kept[@]}"
  fi
  rm -rf "$work"
done
