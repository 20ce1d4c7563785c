#!/usr/bin/env bash
# Runs one fuzz target for as long as asked: scripts/fuzz.sh TARGET [SECONDS]
# (default 600). What it finds is kept in a corpus directory outside the
# tree, $TAVRIN_FUZZ_CORPUS/TARGET (default ~/.cache/tavrin-fuzz/TARGET), and
# a crashing input is written there as crash-*; copy such an input into
# tests/fuzz/regressions/TARGET/ so that every test run replays it.
# With --check, runs every target for SECONDS (default 20) on a scratch
# corpus, several at once, and fails on any crash, leak, timeout or
# sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${TAVRIN_FUZZ_BUILD:-$root/build-fuzz}

command -v clang++ >/dev/null 2>&1 || { echo "fuzz.sh: clang++ is needed (scripts/setup-debian.sh installs it)" >&2; exit 1; }
# TAVRIN_FUZZ_BUILT=1 skips the build, so that several targets can run at once.
if [ -z "${TAVRIN_FUZZ_BUILT:-}" ]; then
  CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON -DTAVRIN_TESTS=OFF >/dev/null
  ninja -C "$build" -j"${TAVRIN_JOBS:-6}" >/dev/null
fi

# A leak, an ASan or UBSan report, or an input that runs longer than this is a failure.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}
# The targets work in a temporary directory of their own; on tmpfs their
# file operations cost a fifth of what they cost on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
tmp_base=${TMPDIR:-/tmp}
flags=(-timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1)

run_target() {  # name seconds corpus-dir
  local name=$1 seconds=$2 corpus=$3
  local seeds=$root/tests/fuzz/corpus/$name regressions=$root/tests/fuzz/regressions/$name
  mkdir -p "$corpus"
  # Absolute paths: the targets change into a directory of their own.
  corpus=$(cd "$corpus" && pwd)
  # A target that stops on a finding leaves its directory behind: each run
  # gets a directory of its own that goes when the run ends.
  local work status=0
  work=$(mktemp -d "$tmp_base/tavrin-fuzz-run.XXXXXX")
  (cd "$corpus" && TMPDIR=$work "$build/tests/fuzz/fuzz_$name" "${flags[@]}" -max_total_time="$seconds" \
      -dict="$root/tests/fuzz/$name.dict" -artifact_prefix="$corpus/" \
      "$corpus" "$seeds" "$regressions") || status=$?
  rm -rf "$work"
  return $status
}

if [ "${1:-}" = "--check" ]; then
  seconds=${2:-20}
  # Several targets at once, so that the step stays short as targets are
  # added: at most $TAVRIN_FUZZ_PARALLEL (default 4, or half the processors).
  cpus=$(nproc 2>/dev/null || echo 2)
  parallel=${TAVRIN_FUZZ_PARALLEL:-$(( cpus / 2 < 4 ? (cpus / 2 > 0 ? cpus / 2 : 1) : 4 ))}
  scratch=$(mktemp -d "$tmp_base/tavrin-fuzz-check.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  mapfile -t names < <(grep -v '^$' "$build/fuzz_targets.txt")
  running=0
  for name in "${names[@]}"; do
    echo "fuzz: $name (${seconds} s)"
    ( status=0; run_target "$name" "$seconds" "$scratch/$name" >"$scratch/$name.log" 2>&1 || status=$?
      echo "$status" >"$scratch/$name.status" ) &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
  done
  wait
  for name in "${names[@]}"; do
    if [ "$(cat "$scratch/$name.status" 2>/dev/null || echo 1)" != 0 ]; then
      tail -n 60 "$scratch/$name.log" >&2
      echo "fuzz: $name FAILED; the input is in the log above (a copy of the input is kept in $build/findings)" >&2
      for f in "$scratch/$name"/crash-* "$scratch/$name"/leak-* "$scratch/$name"/timeout-* "$scratch/$name"/oom-*; do
        [ -e "$f" ] && { mkdir -p "$build/findings"; cp "$f" "$build/findings/$name-$(basename "$f")"; }
      done
      exit 1
    fi
    echo "fuzz: $name: $(grep -E '^stat::number_of_executed_units|^Done' "$scratch/$name.log" | tail -n 1)"
  done
  exit 0
fi

name=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] | --check [SECONDS]}
grep -qx "$name" "$build/fuzz_targets.txt" || { echo "fuzz.sh: no target $name; there are: $(tr '\n' ' ' <"$build/fuzz_targets.txt")" >&2; exit 2; }
run_target "$name" "${2:-600}" "${TAVRIN_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrin-fuzz}/$name"
