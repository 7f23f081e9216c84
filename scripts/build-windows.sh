#!/usr/bin/env bash
# Builds the Windows program build/windows/Zolen.scr (and its unit tests) with
# mingw-w64. The resource tools run on this machine: they come from the native
# build build/release (brought up to date here), whose program the Wine tests
# also use to write a settings file the Linux way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZOLEN_JOBS:-$(nproc)}
mkdir -p "$root/build"
host="$root/build/release"
"$root/scripts/build.sh" release >/dev/null || { echo "the native build failed: see build/release"; exit 1; }
out="$root/build/windows"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZOLEN_HOST_TOOLS_DIR="$host" \
  >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$jobs" 2>&1 | tail -n 40
exit "${PIPESTATUS[0]}"
