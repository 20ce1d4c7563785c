#!/usr/bin/env bash
# Builds the reader, Tavset and the help file, then starts the reader on a
# fresh demo mail directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j"$(nproc 2>/dev/null || echo 2)"
exec scripts/demo.sh "$PWD/build"
