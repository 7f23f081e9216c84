#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests (also
# under AddressSanitizer and UndefinedBehaviorSanitizer, and built with clang
# under ThreadSanitizer), the multimedia tests
# and the end-to-end tests on private X and sound servers; then the Windows
# program's unit and end-to-end tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=${ZOLEN_JOBS:-$(nproc)}
"$root/scripts/build.sh" release
# The sanitizer build is the optimised build with debug information (-O2 -g),
# so both build types a packager may pick are built with warnings as errors.
"$root/scripts/build.sh" sanitize -DZOLEN_SANITIZE=ON -DZOLEN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
status=0
(cd "$root/build/sanitize" && ctest -L 'unit|media' -j "$jobs" --output-on-failure) || status=1
(cd "$root/build/release" && ctest -L 'unit|media' -j "$jobs" --output-on-failure) || status=1
# The unit tests and one short saver run under ThreadSanitizer, built with
# clang, so that a packager's other compiler builds them too.
"$root/scripts/build.sh" tsan -DZOLEN_TSAN=ON -DZOLEN_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ || status=1
(cd "$root/build/tsan" && TSAN_OPTIONS="halt_on_error=1 exitcode=66" ctest -L 'unit|tsan' -j "$jobs" --output-on-failure) ||
  status=1
"$root/scripts/fuzz.sh" || status=1
# The end-to-end tests start their own X and sound servers; one at a time keeps
# their timing honest on a small machine.
(cd "$root/build/release" && ctest -L e2e --output-on-failure) || status=1
"$root/scripts/build-windows.sh" || status=1
(cd "$root/build/windows" && ctest -L 'unit|wine-e2e' --output-on-failure) || status=1
exit $status
