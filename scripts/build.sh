#!/usr/bin/env bash
# Configures and builds into build/<name> (default: release) with extra CMake flags.
# The build type is Release (-O3) unless the flags name another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-release}; shift || true
jobs=${ZOLEN_JOBS:-$(nproc)}
mkdir -p "$root/build"
cmake -S "$root" -B "$root/build/$name" -DCMAKE_BUILD_TYPE=Release "$@" >"$root/build/$name.configure.log" 2>&1 \
  || { cat "$root/build/$name.configure.log"; exit 1; }
cmake --build "$root/build/$name" -j "$jobs" 2>&1 | tail -n 40
exit "${PIPESTATUS[0]}"
