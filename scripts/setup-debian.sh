#!/usr/bin/env bash
# Installs with apt-get whatever the build and the tests need and is missing.
set -euo pipefail
need=()
have() { command -v "$1" >/dev/null 2>&1; }
have g++ || need+=(g++)
have cmake || need+=(cmake)
have ninja || need+=(ninja-build)
have tmux || need+=(tmux)
have zip || need+=(zip)
have unzip || need+=(unzip)
# The job-control test looks its processes up with ps and pgrep.
have pgrep && have ps || need+=(procps)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
# The interoperability tests read our packets with another offline reader.
have mm || need+=(multimail)
# The fuzz targets build with clang's libFuzzer.
have clang++ || need+=(clang)
compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null || need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "Please install as root: apt-get install ${need[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
