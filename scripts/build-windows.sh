#!/usr/bin/env bash
# Builds the Windows program build/windows/Zolen.scr (and its unit tests) with
# mingw-w64. The resource tools run on this machine, so a native build of them
# is made first in build/host-tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZOLEN_JOBS:-$(nproc)}
mkdir -p "$root/build"
host="$root/build/host-tools"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DZOLEN_BENCH=OFF >"$host.configure.log" 2>&1 \
  || { cat "$host.configure.log"; exit 1; }
cmake --build "$host" -j "$jobs" --target zolen_render_preview zolen_skin_tool 2>&1 | tail -n 40
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
out="$root/build/windows"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZOLEN_HOST_TOOLS_DIR="$host" \
  >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$jobs" 2>&1 | tail -n 40
exit "${PIPESTATUS[0]}"
