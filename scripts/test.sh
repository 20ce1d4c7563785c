#!/usr/bin/env bash
# Builds everything and runs every test: the normal build with the
# end-to-end tests in tmux, then the unit and screen tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target
# for a bounded time under libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON >/dev/null
ninja -C build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE e2e

# Each fuzz target about 20 s on its seeds, four at a time (under 4 minutes);
# any crash, leak, timeout or sanitizer report fails the run.
if command -v clang++ >/dev/null 2>&1; then
  scripts/fuzz.sh --check "${TAVRIN_FUZZ_SECONDS:-20}"
else
  echo "test.sh: no clang++, so the fuzz targets were only replayed on their seeds and regressions" >&2
fi
