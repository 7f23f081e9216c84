#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build/fuzz) and runs each for a
# bounded time on a copy of its seed corpus. Prints the executions per target;
# fails when a target finds a crash, a leak or a hang (the input is kept in
# build/fuzz/artifacts).
#   ZOLEN_FUZZ_SECONDS  time per target (default 20)
#   ZOLEN_FUZZ_TARGETS  the targets to run (default: all)
#   ZOLEN_FUZZ_BUILD    the build folder (default: build/fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${ZOLEN_FUZZ_BUILD:-$root/build/fuzz}")
seconds=${ZOLEN_FUZZ_SECONDS:-20}
jobs=${ZOLEN_JOBS:-$(nproc)}
all_targets="profile_fuzzer bitmap_file_fuzzer numbers_fuzzer ansi_text_fuzzer mci_command_fuzzer
             mci_interpreter_fuzzer main_fuzzer"
targets=${ZOLEN_FUZZ_TARGETS:-$all_targets}
mkdir -p "$build"

cmake -S "$root" -B "$build" -DZOLEN_FUZZ=ON -DZOLEN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $targets >"$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }

mkdir -p "$build/artifacts" "$build/logs"
status=0
summary=""
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$target"/* "$corpus/"
  log="$build/logs/$target.log"
  # A crash, a sanitizer report, a leak, a slow input (-timeout) or too much
  # memory (-rss_limit_mb) ends the run with a failure.
  # libFuzzer ends without running exit handlers: the target's scratch files go
  # to a temporary folder of its own that is removed here.
  scratch="$build/tmp/$target"
  rm -rf "$scratch" && mkdir -p "$scratch"
  if TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" "$corpus" >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $log)"
    status=1
    tail -40 "$log"
  fi
  rm -rf "$scratch"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  summary+=$(printf '%-24s %10s executions  %s' "$target" "${runs:-?}" "$result")$'\n'
done
printf 'Fuzzing, %s s per target:\n%s' "$seconds" "$summary"
exit $status
